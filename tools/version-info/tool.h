// What the parts of version-info share: the versions as read, the output
// to stdout with its error check, and the diagnostics on stderr.
//
// The tool is C++ without the C++ runtime, as the library is: the device
// image may have none. It uses no heap, no exceptions and nothing of
// libstdc++ beyond what its headers hold (text.h stands in for std::string).
#pragma once

#include <optional>
#include <string_view>

#include "libversion.h"
#include "libversion_compare.h"
#include "text.h"

namespace tool {

constexpr char program[] = "version-info";

// Exit status: everything asked for was read; something was not; bad usage.
// compare has its own: the relation holds, it does not, it cannot be decided.
enum exit_status { exit_ok = 0, exit_not_read = 1, exit_usage = 2 };
enum compare_status { relation_holds = 0, relation_fails = 1, undecided = 2 };

// ---- output (output.cpp) ------------------------------------------------

// Data goes to stdout through these; a failed write is caught by finish().
void out(std::string_view text);
void out_line(std::string_view text);
// Flushes stdout: status as it is, or exit_not_read with "write error: ..."
// on stderr when anything could not be written.
int finish(int status);

// "version-info: " and the parts of the message, on stderr.
void diagnose(std::initializer_list<std::string_view> parts);

// Appends byte as two lower-case hex digits.
template <size_t N> void append_hex(text<N> &to, unsigned char byte)
{
	static constexpr char hex[] = "0123456789abcdef";
	to += hex[byte >> 4];
	to += hex[byte & 0xf];
}

// Length of the valid UTF-8 sequence at the start of text (RFC 3629: no
// overlong forms, no surrogates, nothing above U+10FFFF), or 0.
size_t utf8_sequence(std::string_view text);

// A device's text as the labelled form, the queries and the diagnostics
// show it, on one line and safe for a terminal: every byte that a terminal
// or a line-based reader would act on (C0 with the newline, DEL, C1 raw or
// in UTF-8) and every byte that is no part of valid UTF-8 as \xHH, the
// backslash as \\; valid UTF-8 else as it is.
void out_escaped(std::string_view text);
message escaped(std::string_view text);
// The same, between quotes, for a diagnostic: the first 64 bytes of a
// longer text, and its length (that of the whole, where start is its start).
message quoted(std::string_view start, size_t length);
inline message quoted(std::string_view text) { return quoted(text, text.size()); }
// Whether shown is text as the tool prints it, escaped, however long.
bool prints_as(std::string_view text, std::string_view shown);

// ---- the device's versions (versions.cpp, causes.cpp) --------------------

enum class source { software, boot, hardware };

// What follows "U-Boot:" may be as long as the 4096 bytes the library reads.
using raw_text = text<4097>;

// A version that this board type may not have.
struct board_version {
	enum kind { failed, absent, present };
	kind state = failed;
	line text; // the display text; "--" when absent, as every text of it
	bool read() const { return state != failed; }
	bool is_present() const { return state == present; }
	// A field of it as every form gives it: the field where present, "--"
	// where the board has none, empty where it was not read.
	std::string_view part(std::string_view field) const { return is_present() ? field : text.view(); }
};

struct software_version {
	std::optional<version_info> record;
	line text;
	line number;       // "4.2.7"
	line number_build; // "4.2.7 build 1534"
};

struct boot_version : board_version {
	raw_text raw;          // "--" when absent
	version_boot record{}; // empty unless present
};

// Each reader says why on stderr when it cannot read its version.
software_version read_software();
// The same, silent.
software_version load_software();
boot_version read_boot();
board_version read_hardware();

// Why the version from this source cannot be read, found by looking at the
// source the way the library reads it. The first call also says it on
// stderr, so that each cause is told once per run.
std::string_view why_not_read(source from);
// The key of the source in --json and in diagnostics' wording.
std::string_view json_key(source from);

// The minor as text, as the version number shows it.
text<64> minor_text(const version_info &info);

// ---- the commands ---------------------------------------------------------

int print_labelled();
enum class json_style { pretty, compact };
int print_json(json_style style);
int print_shell();
// Runs the named queries, one line each; false when a name is unknown.
bool is_query(std::string_view name);
int run_queries(int count, char **names);
void list_queries();
int compare(int argc, char **argv);

} // namespace tool
