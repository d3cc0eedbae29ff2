// Short version strings ("1.2.3", "1.2.3 build 45") and the revision, date
// and time getters, all answered from the cache.
#include <stdlib.h>

#include "internal.h"

namespace {
constexpr size_t version_str_size = 128;
char version_str_static[version_str_size];
char version_str_short_static[version_str_size];
} // namespace

extern "C" int version_get_str(char *out, size_t size, int with_build)
{
	CHECK_PTR(out);
	if (version_cache_ready() != 0)
		return -1;

	char *version_str = nullptr;
	scope_exit release([&version_str] { free(version_str); });
	const version_info *info = &version;
	if (info->minor_is_str != 0)
		CHECK_OK(lh_str_add(&version_str, "%d.%d.%s", info->hw, info->major, info->minor_str));
	else
		CHECK_OK(lh_str_add(&version_str, "%d.%d.%d", info->hw, info->major, info->minor));
	if (with_build != 0)
		CHECK_OK(lh_str_add(&version_str, " build %d", info->build));

	strlcpy(out, version_str, size);
	return 0;
}

// Fills a process-wide string on the first call that succeeds; false when
// it stays empty.
static bool fill_once(char (&buffer)[version_str_size], int with_build)
{
	if (buffer[0] != '\0')
		return true;
	if (version_get_str(buffer, sizeof(buffer), with_build) == 0)
		return true;
	buffer[0] = '\0';
	return false;
}

extern "C" const char *version_get_str_static(void)
{
	if (!fill_once(version_str_static, 1))
		LOG_TEXT("failed to get version");
	return version_str_static;
}

extern "C" const char *version_get_str_short_static(void)
{
	if (!fill_once(version_str_short_static, 0))
		LOG_TEXT("failed to get version");
	return version_str_short_static;
}

// All len bytes are written: the field cut to len - 1 characters, then
// zeros. A len of 0 writes nothing and, like version_get_str, succeeds.
static int copy_cached_field(char *out, size_t len, const char *field)
{
	if (version_cache_ready() != 0)
		return -1;
	if (len == 0)
		return 0;
	strncpy(out, field, len);
	out[len - 1] = '\0';
	return 0;
}

extern "C" int version_get_revision_str(char *out, size_t len)
{
	CHECK_PTR(out);
	return copy_cached_field(out, len, version_fields.revision);
}

extern "C" int version_get_date(char *out, size_t len)
{
	CHECK_PTR(out);
	return copy_cached_field(out, len, version_fields.date);
}

extern "C" int version_get_time(char *out, size_t len)
{
	CHECK_PTR(out);
	return copy_cached_field(out, len, version_fields.time);
}
