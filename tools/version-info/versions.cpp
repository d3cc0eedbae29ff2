// Reading the three versions through libversion.hpp.
#include <stdio.h>

#include "tool.h"

namespace tool {

void cannot_read(std::string_view what, std::string_view cause)
{
	diagnose("cannot read the " + std::string(what) + ": " + std::string(cause));
}

std::string minor_text(const version_info &info)
{
	char text[64];
	return version_minor_text_(&info, &text);
}

software_version read_software()
{
	software_version sw;
	sw.record = libversion::software();
	std::optional<std::string> text, number;
	if (sw.record) {
		text = libversion::software_text();
		number = libversion::version_string(false);
	}
	if (!text || !number) {
		sw.record.reset();
		cannot_read("software version from /etc/version", software_cause());
		return sw;
	}
	sw.text = *text;
	sw.number = *number;
	return sw;
}

boot_version read_boot()
{
	boot_version boot;
	std::optional<std::string> text = libversion::boot_text(&boot.status);
	if (boot.status == libversion::status::not_applicable) {
		boot.text = libversion::not_applicable_marker;
		return boot;
	}
	std::optional<std::string> raw;
	std::optional<version_boot> record;
	if (text) {
		raw = libversion::raw_boot_text();
		record = libversion::parse_boot(*text);
	}
	if (!text || !raw || !record) {
		boot.status = libversion::status::failed;
		cannot_read("boot-loader version", boot_cause());
		return boot;
	}
	boot.text = *text;
	boot.raw = *raw;
	boot.record = *record;
	return boot;
}

board_version read_hardware()
{
	board_version hw;
	std::optional<std::string> text = libversion::hardware_text(&hw.status);
	if (text)
		hw.text = *text;
	else if (hw.status == libversion::status::not_applicable)
		hw.text = libversion::not_applicable_marker;
	else
		cannot_read("hardware version", hardware_cause());
	return hw;
}

} // namespace tool
