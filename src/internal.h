// What the sources of libversion share: the check-and-log helpers, the
// software version cache and a few small copy helpers.
#pragma once

#include <ctype.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

// The public declarations carry default visibility; all else stays hidden.
#pragma GCC visibility push(default)
#include "libversion.h"
#pragma GCC visibility pop
#include "qevhelpers.h"

#define VERSION_HIDDEN __attribute__((visibility("hidden")))

// ---- check-and-log -------------------------------------------------------
//
// Every record starts "<process(pid):function:line> ". The checks stringize
// their operand, so the record always quotes the code that failed.

#define VERSION_LOG_PREFIX "<%s(%llu):%s:%d> "

// One syslog record at LOG_ERR; operand, expected and actual are used only
// as far as the format asks for them.
VERSION_HIDDEN void version_log_values(const char *format, const char *function, int line,
				       const char *operand, long long expected, long long actual);
// The same without values: most records have none, and the device build is
// smaller when their call sites pass none.
VERSION_HIDDEN void version_log(const char *format, const char *function, int line,
				const char *operand = nullptr);

#define LOG_TEXT(text) version_log(VERSION_LOG_PREFIX text, __func__, __LINE__)
#define LOG_FILE_ERROR(text, path) version_log(VERSION_LOG_PREFIX text, __func__, __LINE__, path)

// Returns -1 from the calling function when the pointer is null.
#define CHECK_PTR(ptr)                                                                   \
	do {                                                                             \
		if ((ptr) == nullptr) {                                                  \
			version_log(VERSION_LOG_PREFIX "PTR_IS_NULL: %s", __func__, __LINE__, \
				    #ptr);                                               \
			return -1;                                                       \
		}                                                                        \
	} while (0)

// Returns -1 from the calling function when the call does not give 0.
#define CHECK_OK(call)                                                                   \
	do {                                                                             \
		if ((call) != 0) {                                                       \
			version_log(VERSION_LOG_PREFIX "%s failed", __func__, __LINE__, #call); \
			return -1;                                                       \
		}                                                                        \
	} while (0)

// Returns -1 from the calling function when actual differs from expected.
#define CHECK_EQ(expected, actual)                                                       \
	do {                                                                             \
		const long long actual_ = (actual);                                     \
		if (actual_ != (expected)) {                                             \
			version_log_values(VERSION_LOG_PREFIX "IS_NE check failed: %s (%lld != %lld) !!!", \
					   __func__, __LINE__, #expected, (expected), actual_); \
			return -1;                                                       \
		}                                                                        \
	} while (0)

// ---- software version cache (filled once by version_file_parse) ----------

constexpr size_t version_field_size = 32;

struct version_field_copies {
	char date[version_field_size];
	char time[version_field_size];
	char revision[version_field_size];
};

extern VERSION_HIDDEN version_info version;
extern VERSION_HIDDEN version_field_copies version_fields;
extern VERSION_HIDDEN int version_parsed;

extern "C" {
// 0 once the cache is filled, now or earlier; -1 when the load failed.
VERSION_HIDDEN int version_file_parse(void);
// Rewrites the date in date_buf, read with from_format, as year-month-day.
VERSION_HIDDEN int version_change_date_format_from_firmware(const char *from_format,
							    char *date_buf, size_t date_size);
// 1 when every character is a decimal digit (also for the empty text).
VERSION_HIDDEN int is_digits_only(const char *text);
}

// version_file_parse with its answer for a filled cache inlined: the cached
// calls cost one test of the flag.
inline int version_cache_ready()
{
	return version_parsed ? 0 : version_file_parse();
}

// Where long is wider than int, "%d" numbers are checked again (see
// saturate_like_device); elsewhere nothing calls that code, and a device
// build has none of it.
constexpr bool long_wider_than_int = sizeof(long) > sizeof(int32_t);

// A number as "%d" reads it, one character at a time: blanks, a sign, then
// digits. The magnitude stops growing once it is beyond every int: all that
// counts then is that it is.
class device_int_scan {
public:
	// False at the first character that is not part of the number.
	bool take(char c)
	{
		const auto byte = static_cast<unsigned char>(c);
		if (!in_digits_ && !signed_ && isspace(byte))
			return true;
		if (!in_digits_ && !signed_ && (c == '-' || c == '+')) {
			signed_ = true;
			negative_ = c == '-';
			return true;
		}
		if (!isdigit(byte))
			return false;
		in_digits_ = true;
		magnitude_ = magnitude_ >= beyond ? beyond : magnitude_ * 10 + (c - '0');
		return true;
	}
	// Sets *value to the limit the device's 32-bit strtol gives where the
	// number is beyond int.
	void saturate(int32_t *value) const
	{
		if (!negative_ && magnitude_ > INT32_MAX)
			*value = INT32_MAX;
		if (negative_ && magnitude_ > -static_cast<int64_t>(INT32_MIN))
			*value = INT32_MIN;
	}

private:
	static constexpr int64_t beyond = INT64_C(2147483648) + 1;
	int64_t magnitude_ = 0;
	bool signed_ = false, negative_ = false, in_digits_ = false;
};

// "%d" stores what strtol gives, cut to int: the device's 32-bit long
// saturates a number beyond the range of int, a 64-bit long wraps once it
// is cut. Sets the scanned value again from the number's digits at text
// (blanks before it skipped), so that every target stores what the device
// stores. Returns where the number ends.
inline const char *saturate_like_device(const char *text, int32_t *value)
{
	device_int_scan number;
	while (*text && number.take(*text))
		text++;
	number.saturate(value);
	return text;
}

// A number that "%lld" read, cut to int as the device's "%d" stores it.
inline int32_t device_int(long long value)
{
	return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : static_cast<int32_t>(value);
}

// Stores the minor as a number when its text is all digits.
VERSION_HIDDEN void version_apply_minor_rule(version_info *info);

// Prints the display form "version (date time)" into boot_str (len > 0); the
// helper's result, with boot_str terminated either way.
VERSION_HIDDEN int version_print_boot_display(char *boot_str, size_t len,
					      const version_boot *record);

// ---- small helpers -------------------------------------------------------

// Ends a caller's buffer of len bytes (len > 0) within len after a failed
// print, whatever the helper left in it; passes the print's result on.
inline int terminated_after(int printed, char *buf, size_t len)
{
	if (printed != 0)
		buf[len - 1] = '\0';
	return printed;
}

// The last byte first: records that were cleared before they were filled,
// as every record the library fills is, answer without a search.
template <size_t N> inline bool has_terminator(const char (&field)[N])
{
	return field[N - 1] == '\0' || memchr(field, '\0', N) != nullptr;
}

// Cuts a text field that lacks a terminator to its size minus one.
template <size_t N> inline void terminate_field(char (&field)[N])
{
	field[N - 1] = '\0';
}

// Copies at most N - 1 characters of src, always terminated.
template <size_t N> inline void copy_text(char (&dst)[N], const char *src)
{
	strlcpy(dst, src, N);
}

// Copies a text of a fixed-size field that may lack its terminator into a
// caller's buffer of len bytes (len > 0): never reads past the field.
inline void copy_field_text(char *dst, size_t len, const char *field, size_t field_size)
{
	const size_t n = strnlen(field, field_size);
	const size_t copied = n < len ? n : len - 1;
	memcpy(dst, field, copied);
	dst[copied] = '\0';
}

// Runs a release function when the scope ends.
template <typename Release> class scope_exit {
public:
	explicit scope_exit(Release release) : release_(release) {}
	~scope_exit() { release_(); }
	scope_exit(const scope_exit &) = delete;
	scope_exit &operator=(const scope_exit &) = delete;

private:
	Release release_;
};
