// The boot-loader version, read from the kernel command line behind "U-Boot:".
#include <fcntl.h>

#include "factory_settings.h"
#include "internal.h"

namespace {
constexpr char cmdline_path[] = "/proc/cmdline";
constexpr char boot_marker[] = "U-Boot:";
constexpr size_t boot_marker_length = sizeof(boot_marker) - 1;
constexpr size_t cmdline_read_size = 4096;
} // namespace

// Null and empty buffers are refused before anything is read: a buffer of
// size 0 cannot take even the empty text.
extern "C" int version_get_raw_boot_str(char *boot_version_str, size_t len)
{
	CHECK_PTR(boot_version_str);
	if (len == 0)
		return -1;
	boot_version_str[0] = '\0';

	if (factory_settings_board_type_is_vqev() != 0) {
		strlcpy(boot_version_str, "--", len);
		return 0;
	}

	const int fd = open(cmdline_path, O_RDONLY);
	if (fd < 0) {
		LOG_FILE_ERROR("error opening file %s", cmdline_path);
		return -1;
	}
	char cmdline[cmdline_read_size + 1];
	const ssize_t got = read(fd, cmdline, cmdline_read_size);
	close(fd);
	if (got <= 0) {
		LOG_FILE_ERROR("error reading file %s", cmdline_path);
		return -1;
	}
	cmdline[got] = '\0';

	const char *marker = strstr(cmdline, boot_marker);
	if (marker == nullptr) {
		LOG_FILE_ERROR("no version string found in the file %s", cmdline_path);
		return -1;
	}
	const char *closing = strchr(marker, ')');
	if (closing == nullptr) {
		LOG_TEXT("parsing boot version failed");
		return -1;
	}

	// From behind the colon through the ')', cut to the buffer.
	const size_t raw_length = static_cast<size_t>(closing - marker) - boot_marker_length + 1;
	strlcpy(boot_version_str, marker + boot_marker_length,
		raw_length + 1 < len ? raw_length + 1 : len);
	return 0;
}

extern "C" int version_get_boot_str(char *boot_version_str, size_t len)
{
	CHECK_PTR(boot_version_str);
	if (len > 0)
		boot_version_str[0] = '\0';

	CHECK_OK(version_get_raw_boot_str(boot_version_str, len));
	if (strcmp(boot_version_str, "--") == 0)
		return 0;

	version_boot version_boot;
	if (version_parse_boot_str(boot_version_str, &version_boot, 0) != 0)
		return -1;
	CHECK_OK(version_change_date_format_from_firmware("%d/%m/%Y", version_boot.date, sizeof(version_boot.date)));

	// A display text that does not fit is cut; the result stays 0.
	version_print_boot_display(boot_version_str, len, &version_boot);
	return 0;
}
