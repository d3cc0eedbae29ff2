// The software version record: the branch parser, /etc/version and the
// process-wide cache.
#include <ctype.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include "internal.h"

namespace {
constexpr char version_file_path[] = "/etc/version";
} // namespace

version_info version;
version_field_copies version_fields;
int version_parsed;

int is_digits_only(const char *text)
{
	const size_t n = strlen(text);
	for (size_t i = 0; i < n; i++)
		if (!isdigit(static_cast<unsigned char>(text[i])))
			return 0;
	return 1;
}

// A digits-only minor beyond the range of int saturates at INT_MAX, the
// same on every target (atoi leaves that value open).
static int32_t digits_value(const char *digits)
{
	int32_t value = 0;
	for (; *digits; digits++) {
		const int32_t digit = *digits - '0';
		if (value > (INT32_MAX - digit) / 10)
			return INT32_MAX;
		value = value * 10 + digit;
	}
	return value;
}

void version_apply_minor_rule(version_info *info)
{
	if (is_digits_only(info->minor_str)) {
		info->minor = digits_value(info->minor_str);
		info->minor_is_str = 0;
	} else {
		info->minor_is_str = 1;
	}
}

int version_change_date_format_from_firmware(const char *from_format, char *date_buf,
					     size_t date_size)
{
	struct tm tm;
	memset(&tm, 0, sizeof(tm));
	if (strptime(date_buf, from_format, &tm) == nullptr)
		return -1;
	if (date_size == 0)
		return 0;
	date_buf[0] = '\0';
	strftime(date_buf, date_size, "%F", &tm);
	return 0;
}

extern "C" int version_get_branch(const char *branch, version_info *version_info)
{
	CHECK_PTR(branch);
	CHECK_PTR(version_info);

	char fmt[32];
	if (_lh_snprintf(fmt, sizeof(fmt), "%%d.%%d.%%%lus",
			 static_cast<unsigned long>(sizeof(version_info->minor_str) - 1)) != 0)
		return -1;
	const int converted = sscanf(branch, fmt, &version_info->hw, &version_info->major, version_info->minor_str);
	// Whether the scan succeeds or not, the numbers it stored are what the
	// device would have stored.
	if constexpr (long_wider_than_int) {
		const char *dot = converted >= 1 ? saturate_like_device(branch, &version_info->hw) : branch;
		if (converted >= 2)
			saturate_like_device(dot + 1, &version_info->major);
	}
	if (converted != 3)
		return -1;
	version_apply_minor_rule(version_info);
	return 0;
}

// The reads' results are not tested (see read_version_fields): said so
// where the C library asks for them to be.
static inline void not_tested(int) {}

// Reads the five fields of the open version file into `version`. The reads
// are not tested: a field that is missing keeps what it held, and the load
// stands or falls with the branch text and the date.
static int read_version_fields(FILE *file)
{
	char fmt[32];
	// Zeroed, so that a file without a first field parses as an empty
	// branch text and fails like any other text that does not parse.
	char branch[32] = {};

	if (_lh_snprintf(fmt, sizeof(fmt), "%%%lus", static_cast<unsigned long>(sizeof(branch) - 1)))
		return -1;
	not_tested(fscanf(file, fmt, branch));
	if (version_get_branch(branch, &version) != 0)
		return -1;

	if (_lh_snprintf(fmt, sizeof(fmt), "%%%lus",
			 static_cast<unsigned long>(sizeof(version.revision) - 1)))
		return -1;
	if constexpr (long_wider_than_int) {
		// "%lld" reads what "%d" reads, and the value is cut as the device
		// cuts it: no seek back, so that any stream serves.
		long long build;
		if (fscanf(file, "%lld", &build) == 1)
			version.build = device_int(build);
	} else {
		not_tested(fscanf(file, "%d", &version.build));
	}
	not_tested(fscanf(file, fmt, version.revision));

	if (_lh_snprintf(fmt, sizeof(fmt), "%%%lus %%%lus",
			 static_cast<unsigned long>(sizeof(version.time) - 1),
			 static_cast<unsigned long>(sizeof(version.date) - 1)))
		return -1;
	not_tested(fscanf(file, fmt, version.time, version.date));
	return 0;
}

// Only a regular file is a version file. Opened without blocking, so that
// a FIFO (or a device) in its place is refused at once instead of holding
// every reader of the version, at boot, for ever; refused as a file that
// cannot be opened is, without a record.
static FILE *open_version_file()
{
	const int fd = open(version_file_path, O_RDONLY | O_NONBLOCK);
	if (fd < 0)
		return nullptr;
	struct stat status;
	FILE *file = fstat(fd, &status) == 0 && S_ISREG(status.st_mode) ? fdopen(fd, "r") : nullptr;
	if (file == nullptr)
		close(fd);
	return file;
}

static int load_version_file()
{
	FILE *file = open_version_file();
	if (file == nullptr)
		return -1;
	scope_exit close_file([file] { fclose(file); });
	return read_version_fields(file);
}

int version_file_parse(void)
{
	if (version_parsed)
		return 0;

	// Every attempt starts afresh: a field that an earlier, failed attempt
	// read must not survive into a file that lacks it.
	memset(&version, 0, sizeof(version));
	if (load_version_file() != 0)
		return -1;

	CHECK_OK(version_change_date_format_from_firmware("%d/%m/%Y", version.date, sizeof(version.date)));

	copy_text(version_fields.revision, version.revision);
	copy_text(version_fields.date, version.date);
	copy_text(version_fields.time, version.time);
	version_parsed = 1;
	return 0;
}

extern "C" int version_get(version_info *version_info)
{
	CHECK_PTR(version_info);
	if (version_cache_ready() != 0)
		return -1;
	*version_info = version;
	return 0;
}

extern "C" int version_get_revision(void)
{
	return version_cache_ready();
}
