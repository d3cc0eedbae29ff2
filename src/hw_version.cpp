// The hardware version from the factory settings, and its 16-byte field.
#include <stddef.h>

#include "factory_settings.h"
#include "internal.h"

namespace {
constexpr size_t hw_field_size = VERSION_HW_FIELD_SIZE;

// The record is the factory library's; we read it by these positions.
static_assert(offsetof(factory_settings, format) == 4);
static_assert(offsetof(factory_settings, hw_version) == 114);
static_assert(sizeof(factory_settings) == 136);
} // namespace

// A buffer of size 0 is refused before anything is read: it cannot take
// even the empty text.
extern "C" int version_get_hw_str(char *hw_version_str, size_t len)
{
	CHECK_PTR(hw_version_str);
	if (len == 0)
		return -1;
	hw_version_str[0] = '\0';

	if (factory_settings_board_type_is_vqev() != 0) {
		strlcpy(hw_version_str, "--", len);
		return 0;
	}

	factory_settings fs;
	CHECK_OK(factory_settings_get(&fs));
	if (fs.format != FACTORY_SETTINGS_FORMAT)
		return -1;
	// A corrupt record may lack the terminator: read no further than the field.
	copy_field_text(hw_version_str, len, fs.hw_version, sizeof(fs.hw_version));
	return 0;
}

extern "C" int version_set_hw_str(const char *hw_str, char hw_version[VERSION_HW_FIELD_SIZE])
{
	CHECK_PTR(hw_str);
	CHECK_PTR(hw_version);

	if (strcmp(hw_str, "--") == 0) {
		memset(hw_version, 0, hw_field_size);
		return 0;
	}
	// Up to 16 characters, zero-filled; a 16-character text has no terminator.
	strncpy(hw_version, hw_str, hw_field_size);
	return 0;
}
