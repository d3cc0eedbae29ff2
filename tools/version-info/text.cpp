// The labelled form, for a person at a terminal: control bytes of the
// device's texts are shown escaped, never sent to the terminal.
#include "tool.h"

namespace tool {

int print_labelled()
{
	const software_version sw = read_software();
	const boot_version boot = read_boot();
	const board_version hw = read_hardware();
	if (sw.record)
		out_line("software: " + escaped_for_terminal(sw.text));
	if (boot.read())
		out_line("boot-loader: " + escaped_for_terminal(boot.text));
	if (hw.read())
		out_line("hardware: " + escaped_for_terminal(hw.text));
	return sw.record && boot.read() && hw.read() ? exit_ok : exit_not_read;
}

} // namespace tool
