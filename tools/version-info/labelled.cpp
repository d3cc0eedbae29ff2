// The labelled form, for a person at a terminal: one line for each version,
// its text escaped (see out_escaped), "--" where the board has none, "not
// read" where it cannot be read (the cause goes to stderr).
#include "tool.h"

namespace tool {

namespace {

void labelled(std::string_view label, bool read, std::string_view value)
{
	out(label);
	if (read)
		out_escaped(value);
	else
		out("not read");
	out("\n");
}

} // namespace

int print_labelled()
{
	const software_version sw = read_software();
	const boot_version boot = read_boot();
	const board_version hw = read_hardware();
	labelled("software: ", sw.record.has_value(), sw.text);
	labelled("boot-loader: ", boot.read(), boot.text);
	labelled("hardware: ", hw.read(), hw.text);
	return sw.record && boot.read() && hw.read() ? exit_ok : exit_not_read;
}

} // namespace tool
