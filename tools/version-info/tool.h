// What the parts of version-info share: the versions as read, the output
// to stdout with its error check, and the diagnostics on stderr.
#pragma once

#include <string.h>

#include <optional>
#include <string>
#include <string_view>

#include "libversion.hpp"

namespace tool {

constexpr char program[] = "version-info";

// Exit status: everything asked for was read; something was not; bad usage.
enum exit_status { exit_ok = 0, exit_not_read = 1, exit_usage = 2 };

// ---- output (output.cpp) ------------------------------------------------

// Data goes to stdout through these; a failed write is caught by finish().
void out(std::string_view text);
void out_line(std::string_view text);
// Flushes stdout: status as it is, or exit_not_read with "write error: ..."
// on stderr when anything could not be written.
int finish(int status);

// "version-info: " and the message, on stderr.
void diagnose(std::string_view message);

// Appends byte as two lower-case hex digits.
void append_hex(std::string &to, unsigned char byte);

// The text with each control byte written as \xHH: for a terminal.
std::string escaped_for_terminal(std::string_view text);

// ---- the device's versions (versions.cpp, diagnose.cpp) ------------------

// A version that this board type may not have.
struct board_version {
	libversion::status status = libversion::status::failed;
	std::string text; // the display text; "--" when not_applicable
	bool read() const { return status != libversion::status::failed; }
	bool present() const { return status == libversion::status::ok; }
};

struct software_version {
	std::optional<version_info> record;
	std::string text;
	std::string number; // "4.2.7"
};

struct boot_version : board_version {
	std::string raw;
	version_boot record{}; // empty unless present
};

// Each reader says why on stderr when it cannot read its version.
software_version read_software();
boot_version read_boot();
board_version read_hardware();

// Why each version could not be read, found by looking at its source.
std::string software_cause();
std::string boot_cause();
std::string hardware_cause();
void cannot_read(std::string_view what, std::string_view cause);

// A text field of a record, never read past the field.
template <size_t N> std::string_view field(const char (&text)[N])
{
	return std::string_view(text, strnlen(text, N));
}

// The minor as text, as the version number shows it.
std::string minor_text(const version_info &info);

// ---- the commands ---------------------------------------------------------

int print_labelled();
int print_json(bool compact);
int print_shell();
// Runs the named queries, one line each; false when a name is unknown.
bool is_query(std::string_view name);
int run_queries(int count, char **names);
void list_queries();
int compare(int argc, char **argv);

} // namespace tool
