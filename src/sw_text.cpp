// The software version text "1.2.3 build 45[a1b2c3] (2020-01-31 12:00:00)".
#include <ctype.h>
#include <stdint.h>

#include "internal.h"

namespace {

const char *skip_blanks(const char *at)
{
	while (isspace(static_cast<unsigned char>(*at)))
		at++;
	return at;
}

// At most width characters of a word, as "%<width>s" reads it.
const char *skip_word(const char *at, size_t width)
{
	at = skip_blanks(at);
	for (size_t n = 0; n < width && *at && !isspace(static_cast<unsigned char>(*at)); n++)
		at++;
	return at;
}

// The numbers of the text that the scan converted, as the device stores
// them, found where the scan found them: hw.major.minor word build[...
void saturate_numbers_like_device(const char *sw_str, int converted, version_info *info)
{
	if (converted < 1)
		return;
	const char *at = saturate_like_device(sw_str, &info->hw);
	if (converted < 2)
		return;
	at = saturate_like_device(at + 1, &info->major);
	if (converted < 4)
		return;
	at = skip_word(at + 1, sizeof(info->minor_str) - 1);
	at = skip_word(at, SIZE_MAX);
	saturate_like_device(at, &info->build);
}

} // namespace

extern "C" int version_parse_sw_str(const char *sw_str, version_info *version_info)
{
	CHECK_PTR(sw_str);
	CHECK_PTR(version_info);

	char fmt[64] = {};
	// The revision is scanned with the width of its field, so that a longer
	// one stops the scan instead of running past `revision`.
	CHECK_OK(_lh_snprintf(fmt, sizeof(fmt), "%%d.%%d.%%%zus %%*s %%d[%%%zu[0-9a-fA-F]] (%%%zus %%%zu[^)]s",
			      sizeof(version_info->minor_str) - 1, sizeof(version_info->revision) - 1,
			      sizeof(version_info->date) - 1, sizeof(version_info->time) - 1));

	memset(version_info, 0, sizeof(*version_info));
	const int converted = sscanf(sw_str, fmt, &version_info->hw, &version_info->major,
				     version_info->minor_str, &version_info->build,
				     version_info->revision, version_info->date, version_info->time);
	// Whether the scan succeeds or not, what it stored is what the device
	// would have stored.
	if constexpr (long_wider_than_int)
		saturate_numbers_like_device(sw_str, converted, version_info);
	CHECK_EQ(7, converted);
	version_apply_minor_rule(version_info);
	return 0;
}

// The record to print with plain "%s": the caller's own, or a copy in spare
// when one of its texts lacks a terminator, that text cut to its field.
static const version_info *printable(const version_info *info, version_info *spare)
{
	const bool minor_ok = info->minor_is_str == 0 || has_terminator(info->minor_str);
	if (minor_ok && has_terminator(info->revision) && has_terminator(info->date) &&
	    has_terminator(info->time))
		return info;
	*spare = *info;
	if (spare->minor_is_str != 0)
		terminate_field(spare->minor_str);
	terminate_field(spare->revision);
	terminate_field(spare->date);
	terminate_field(spare->time);
	return spare;
}

extern "C" int version_stringize_sw(char *sw_str, size_t len, const version_info *version_info,
				    int without_revision)
{
	CHECK_PTR(sw_str);
	CHECK_PTR(version_info);
	// A buffer of size 0 cannot take even the empty text.
	if (len == 0)
		return -1;
	struct version_info spare;
	version_info = printable(version_info, &spare);

	char minor_stringized[64];
	if (version_info->minor_is_str == 0)
		CHECK_OK(_lh_snprintf(minor_stringized, sizeof(minor_stringized), "%d", version_info->minor));
	else
		CHECK_OK(_lh_snprintf(minor_stringized, sizeof(minor_stringized), "%s", version_info->minor_str));

	sw_str[0] = '\0';

	char fmt[64] = {};
	if (without_revision == 0)
		CHECK_OK(_lh_snprintf(fmt, sizeof(fmt), "%%d.%%d.%%s build %%d[%%s] (%%s %%s)"));
	else
		CHECK_OK(_lh_snprintf(fmt, sizeof(fmt), "%%d.%%d.%%s build %%d (%%s %%s)"));

	const int printed =
		without_revision == 0
			? _lh_snprintf(sw_str, len, fmt, version_info->hw, version_info->major,
				       minor_stringized, version_info->build, version_info->revision,
				       version_info->date, version_info->time)
			: _lh_snprintf(sw_str, len, fmt, version_info->hw, version_info->major,
				       minor_stringized, version_info->build, version_info->date,
				       version_info->time);
	return terminated_after(printed, sw_str, len) == 0 ? 0 : -1;
}

extern "C" int version_get_sw_str(char *sw_version_str, size_t len)
{
	CHECK_PTR(sw_version_str);
	// Refused before the load, as version_stringize_sw refuses it: a buffer
	// of size 0 cannot take even the empty text.
	if (len == 0)
		return -1;
	sw_version_str[0] = '\0';

	version_info ver;
	CHECK_OK(version_get(&ver));
	CHECK_OK(version_stringize_sw(sw_version_str, len, &ver, 0));
	return 0;
}
