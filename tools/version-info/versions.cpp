// Reading the three versions through the C interface of libversion.so.
#include "tool.h"

namespace tool {

namespace {

constexpr std::string_view marker = "--";

} // namespace

text<64> minor_text(const version_info &info)
{
	char chars[64];
	return text<64>(version_minor_text_(&info, &chars));
}

software_version load_software()
{
	software_version sw;
	version_info info;
	if (version_get(&info) == 0 && sw.text.fill(version_get_sw_str) &&
	    sw.number.fill([](char *buf, size_t len) { return version_get_str(buf, len, 0); }) &&
	    sw.number_build.fill([](char *buf, size_t len) { return version_get_str(buf, len, 1); })) {
		sw.record = info;
		return sw;
	}
	return software_version{};
}

software_version read_software()
{
	const software_version sw = load_software();
	if (!sw.record)
		why_not_read(source::software);
	return sw;
}

boot_version read_boot()
{
	boot_version boot;
	// The library puts the raw text into the buffer before it makes the
	// display text there: the buffer needs the raw text's room.
	raw_text display;
	if (display.fill(version_get_boot_str)) {
		if (display.view() == marker) {
			boot.state = board_version::absent;
			boot.text = marker;
			boot.raw = marker;
			return boot;
		}
		if (boot.raw.fill(version_get_raw_boot_str) &&
		    version_parse_boot_str(display.c_str(), &boot.record, 1) == 0) {
			boot.state = board_version::present;
			boot.text = display.view();
			return boot;
		}
	}
	why_not_read(source::boot);
	return boot_version{};
}

board_version read_hardware()
{
	board_version hw;
	if (!hw.text.fill(version_get_hw_str)) {
		why_not_read(source::hardware);
		return board_version{};
	}
	hw.state = hw.text.view() == marker ? board_version::absent : board_version::present;
	return hw;
}

} // namespace tool
