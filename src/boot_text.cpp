// The boot-loader version record and its display and raw text forms.
#include "internal.h"

int version_print_boot_display(char *boot_str, size_t len, const version_boot *record)
{
	// Bounded by the fields, so a record from outside that lacks a
	// terminator is never read past its field.
	const int printed = _lh_snprintf(boot_str, len, "%.127s (%.31s %.31s)", record->version,
					 record->date, record->time);
	// Whatever the helper left behind a failure, the buffer ends terminated.
	if (printed != 0)
		boot_str[len - 1] = '\0';
	return printed;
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
