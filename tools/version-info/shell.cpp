// The shell form: VERSION_*='value' lines for eval, each value exactly as
// read. Every ' is written as '\'' so that eval runs nothing of a value.
// Every variable is assigned on every run, '' where a version was not read
// and -- where the board has none, so that a script under set -u can use
// what was read. VERSION_END='1' comes last, after every value: an output
// cut short at any byte (a full disk, a killed tool, a pipe closed early)
// lacks it or leaves it unterminated, so a script that requires it never
// takes a cut value, such as QEV2 of QEV2'B3, for a whole one.
#include "tool.h"

namespace tool {

namespace {

void assign(std::string_view key, std::string_view value)
{
	out(key);
	out("='");
	size_t from = 0;
	for (size_t at = value.find('\''); at != std::string_view::npos; at = value.find('\'', from)) {
		out(slice(value, from, at - from));
		out("'\\''");
		from = at + 1;
	}
	out(slice(value, from));
	out_line("'");
}

text<24> number(bool there, long long value)
{
	return there ? decimal(value) : text<24>();
}

// "1" present, "0" absent on this board type, "" not read.
std::string_view presence(const board_version &v)
{
	return v.is_present() ? "1" : v.read() ? "0" : "";
}

} // namespace

int print_shell()
{
	const software_version sw = read_software();
	const boot_version boot = read_boot();
	const board_version hw = read_hardware();
	const bool s = sw.record.has_value();
	const version_info info = s ? *sw.record : version_info{};

	assign("VERSION_SW_TEXT", sw.text);
	assign("VERSION_SW_VERSION", sw.number);
	assign("VERSION_SW_FIRST", number(s, info.hw));
	assign("VERSION_SW_MAJOR", number(s, info.major));
	assign("VERSION_SW_MINOR", s ? minor_text(info) : text<64>());
	assign("VERSION_SW_BUILD", number(s, info.build));
	assign("VERSION_SW_REVISION", field(info.revision));
	assign("VERSION_SW_DATE", field(info.date));
	assign("VERSION_SW_TIME", field(info.time));
	assign("VERSION_BOOT_PRESENT", presence(boot));
	assign("VERSION_BOOT_TEXT", boot.text);
	assign("VERSION_BOOT_RAW", boot.raw);
	assign("VERSION_BOOT_VERSION", boot.part(field(boot.record.version)));
	assign("VERSION_BOOT_DATE", boot.part(field(boot.record.date)));
	assign("VERSION_BOOT_TIME", boot.part(field(boot.record.time)));
	assign("VERSION_HW_PRESENT", presence(hw));
	assign("VERSION_HW", hw.text);
	assign("VERSION_END", "1");
	return s && boot.read() && hw.read() ? exit_ok : exit_not_read;
}

} // namespace tool
