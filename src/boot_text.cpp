// The boot-loader version record and its display and raw text forms.
#include "internal.h"

// The record to print with plain "%s": the caller's own, or a copy in spare
// when one of its texts lacks a terminator, that text cut to its field.
static const version_boot *printable(const version_boot *record, version_boot *spare)
{
	if (has_terminator(record->version) && has_terminator(record->date) &&
	    has_terminator(record->time))
		return record;
	*spare = *record;
	terminate_field(spare->version);
	terminate_field(spare->date);
	terminate_field(spare->time);
	return spare;
}

int version_print_boot_display(char *boot_str, size_t len, const version_boot *record)
{
	version_boot spare;
	record = printable(record, &spare);
	return terminated_after(_lh_snprintf(boot_str, len, "%s (%s %s)", record->version,
					     record->date, record->time),
				boot_str, len);
}

extern "C" int version_parse_boot_str(const char *boot_str, version_boot *version_boot,
				      int stringized)
{
	CHECK_PTR(boot_str);
	CHECK_PTR(version_boot);

	memset(version_boot, 0, sizeof(*version_boot));
	if (strcmp(boot_str, "--") == 0)
		return 0;

	char fmt[64] = {};
	if (stringized != 0)
		CHECK_OK((!_lh_snprintf(fmt, sizeof(fmt), "%%%zus (%%%zus %%%zu[^)]s", sizeof(version_boot->version) - 1, sizeof(version_boot->date) - 1, sizeof(version_boot->time) - 1) ? 0 : -1));
	else
		CHECK_OK((!_lh_snprintf(fmt, sizeof(fmt), "%%%zus %%*s %%%zus %%*s %%%zu[^)]s", sizeof(version_boot->version) - 1, sizeof(version_boot->date) - 1, sizeof(version_boot->time) - 1) ? 0 : -1));

	const int converted =
		sscanf(boot_str, fmt, version_boot->version, version_boot->date, version_boot->time);
	CHECK_EQ(3, converted);
	return 0;
}

extern "C" int version_stringize_boot(char *boot_str, size_t len, const version_boot *version_boot)
{
	CHECK_PTR(boot_str);
	CHECK_PTR(version_boot);
	// A buffer of size 0 cannot take even the empty text.
	if (len == 0)
		return -1;

	boot_str[0] = '\0';
	return version_print_boot_display(boot_str, len, version_boot) == 0 ? 0 : -1;
}
