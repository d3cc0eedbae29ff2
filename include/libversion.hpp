// libversion.hpp: the C interface of libversion.so for C++17 and later,
// header only, usable with -fno-exceptions. It adds nothing to the library.
//
// Texts come back as std::optional<std::string>: empty when the version
// cannot be read. The boot-loader and hardware versions may also be absent
// because this board type has none (the C interface's "--"): those calls
// take an optional status that tells the two apart,
//
//     libversion::status why;
//     if (auto boot = libversion::boot_text(&why)) ...
//     else if (why == libversion::status::not_applicable) ...  // no boot loader
//     else ...                                                  // could not be read
//
// Software versions compare with the operators (<=> with C++20) in the
// order of version_compare_sw() (libversion_compare.h): hw, major, minor,
// build; the revision, date and time do not order builds.
#ifndef LIBVERSION_HPP
#define LIBVERSION_HPP

#if __cplusplus < 201703L
#error "libversion.hpp needs C++17 or later (std::optional, std::string_view); from C or older C++, use libversion.h"
#else

#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "libversion.h"
#include "libversion_compare.h"

#if defined(__cpp_impl_three_way_comparison) && __cpp_impl_three_way_comparison >= 201907L
#include <compare>
#define LIBVERSION_THREE_WAY 1
#endif

namespace libversion {

// Why a text is there or not.
enum class status {
	ok,
	not_applicable, // this board type has no such version ("--")
	failed,         // it could not be read or parsed
};

// The two text forms of a boot-loader version.
enum class boot_form {
	display, // "1.4.2 (2020-01-31 10:15:00)"
	raw,     // "1.4.2 a 31/01/2020 b 10:15:00)", as behind "U-Boot:"
};

// The not-applicable marker of the C interface.
inline constexpr char not_applicable_marker[] = "--";

namespace detail {

inline void tell(status *why, status what)
{
	if (why)
		*why = what;
}

// A text from a call that fills a buffer of N bytes; "--" is the marker
// where absent_allowed.
template <std::size_t N, typename Call>
std::optional<std::string> text(Call call, status *why, bool absent_allowed)
{
	char buf[N];
	if (call(buf, N) != 0) {
		tell(why, status::failed);
		return std::nullopt;
	}
	if (absent_allowed && std::strcmp(buf, not_applicable_marker) == 0) {
		tell(why, status::not_applicable);
		return std::nullopt;
	}
	tell(why, status::ok);
	return std::string(buf);
}

// A terminated copy of a text that holds no terminator of its own.
inline std::optional<std::string> c_text(std::string_view text)
{
	if (text.find('\0') != std::string_view::npos)
		return std::nullopt;
	return std::string(text);
}

// Display texts fit 256 bytes (a version of 127 characters, date and time
// of 31); a raw boot text may be as long as the 4096 bytes read.
constexpr std::size_t text_size = 256;
constexpr std::size_t raw_boot_size = VERSION_BOOT_RAW_SIZE;

} // namespace detail

// The installed software's version record, from /etc/version.
inline std::optional<version_info> software()
{
	version_info info;
	if (version_get(&info) != 0)
		return std::nullopt;
	return info;
}

// "4.2.7 build 1534[3fa2c91] (2019-06-21 14:05:09)".
inline std::optional<std::string> software_text()
{
	return detail::text<detail::text_size>(version_get_sw_str, nullptr, false);
}

// "4.2.7 build 1534", or "4.2.7" without the build.
inline std::optional<std::string> version_string(bool with_build = true)
{
	return detail::text<detail::text_size>(
		[with_build](char *buf, size_t len) { return version_get_str(buf, len, with_build ? 1 : 0); },
		nullptr, false);
}

// The revision, build date (year-month-day) and build time of the
// installed software.
inline std::optional<std::string> revision_text()
{
	return detail::text<detail::text_size>(version_get_revision_str, nullptr, false);
}

inline std::optional<std::string> date_text()
{
	return detail::text<detail::text_size>(version_get_date, nullptr, false);
}

inline std::optional<std::string> time_text()
{
	return detail::text<detail::text_size>(version_get_time, nullptr, false);
}

// The boot loader's display text, its date year-month-day. The library
// puts the raw text into the buffer before it makes the display text there:
// the buffer takes the raw text's size.
inline std::optional<std::string> boot_text(status *why = nullptr)
{
	return detail::text<detail::raw_boot_size>(version_get_boot_str, why, true);
}

// What follows "U-Boot:" on the kernel command line through the first ')',
// its leading blank included.
inline std::optional<std::string> raw_boot_text(status *why = nullptr)
{
	return detail::text<detail::raw_boot_size>(version_get_raw_boot_str, why, true);
}

// The hardware version from the factory settings.
inline std::optional<std::string> hardware_text(status *why = nullptr)
{
	return detail::text<detail::text_size>(version_get_hw_str, why, true);
}

// A full software version text read back into a record.
inline std::optional<version_info> parse_software(std::string_view text)
{
	const std::optional<std::string> c = detail::c_text(text);
	version_info info;
	if (!c || version_parse_sw_str(c->c_str(), &info) != 0)
		return std::nullopt;
	return info;
}

// A boot-loader text in either form; "--" is not_applicable.
inline std::optional<version_boot> parse_boot(std::string_view text, boot_form form = boot_form::display,
					      status *why = nullptr)
{
	const std::optional<std::string> c = detail::c_text(text);
	version_boot boot;
	if (!c || version_parse_boot_str(c->c_str(), &boot, form == boot_form::display ? 1 : 0) != 0) {
		detail::tell(why, status::failed);
		return std::nullopt;
	}
	if (*c == not_applicable_marker) {
		detail::tell(why, status::not_applicable);
		return std::nullopt;
	}
	detail::tell(why, status::ok);
	return boot;
}

// <0, 0 or >0: a older than, the same version as, or newer than b.
inline int compare(const version_info &a, const version_info &b)
{
	return version_compare_sw(&a, &b);
}

} // namespace libversion

// In the namespace of version_info, so that they are found for it.
#ifdef LIBVERSION_THREE_WAY
inline std::weak_ordering operator<=>(const version_info &a, const version_info &b)
{
	return libversion::compare(a, b) <=> 0;
}
inline bool operator==(const version_info &a, const version_info &b)
{
	return libversion::compare(a, b) == 0;
}
#else
inline bool operator==(const version_info &a, const version_info &b) { return libversion::compare(a, b) == 0; }
inline bool operator!=(const version_info &a, const version_info &b) { return libversion::compare(a, b) != 0; }
inline bool operator<(const version_info &a, const version_info &b) { return libversion::compare(a, b) < 0; }
inline bool operator<=(const version_info &a, const version_info &b) { return libversion::compare(a, b) <= 0; }
inline bool operator>(const version_info &a, const version_info &b) { return libversion::compare(a, b) > 0; }
inline bool operator>=(const version_info &a, const version_info &b) { return libversion::compare(a, b) >= 0; }
#endif
#undef LIBVERSION_THREE_WAY

#endif // the language
#endif
