// The labelled form, for a person at a terminal: control bytes of the
// device's texts are shown escaped, never sent to the terminal.
#include "tool.h"

namespace tool {

namespace {

void labelled(std::string_view label, std::string_view value)
{
	out(label);
	out_line(escaped_for_terminal<4 * line::capacity>(value));
}

} // namespace

int print_labelled()
{
	const software_version sw = read_software();
	const boot_version boot = read_boot();
	const board_version hw = read_hardware();
	if (sw.record)
		labelled("software: ", sw.text);
	if (boot.read())
		labelled("boot-loader: ", boot.text);
	if (hw.read())
		labelled("hardware: ", hw.text);
	return sw.record && boot.read() && hw.read() ? exit_ok : exit_not_read;
}

} // namespace tool
