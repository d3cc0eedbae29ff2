// Queries: one line each, for scripts, escaped as the labelled form is
// (a query's answer is always one line). A query that cannot be read
// leaves its line empty; "--" answers for a version this board has not.
#include <stdio.h>

#include "tool.h"

namespace tool {

namespace {

// The versions the queries of one run need, each read once.
struct versions {
	// Until its reader has run, a member counts as not read: record is empty, and a board version
	// starts in the state failed.
	software_version software;
	boot_version boot;
	board_version hardware;
};

using answer = std::optional<std::string_view>;

// No value means the version was not read; an empty text is still an answer. Both print a blank
// line, but only the first changes the exit status.
answer of_software(const software_version &sw, std::string_view text)
{
	return sw.record ? answer(text) : std::nullopt;
}

// An absent version still counts as read: part() then gives "--" whatever field was asked for, and
// the exit status stays 0.
answer of_board(const board_version &v, std::string_view text)
{
	return v.read() ? answer(v.part(text)) : std::nullopt;
}

enum class part { text, number, number_build, revision, date, time, boot, boot_version, boot_raw, hardware };

// from decides which version run_queries() reads, what decides which one get() looks in. The two
// must agree in each row, or the answer comes from a version that was not read.
struct query {
	const char *name;
	const char *help;
	source from;
	part what;
};

// The order here is the order in the help text. A new row needs a part that get() handles.
const query queries[] = {
	{"software", "the full software version text", source::software, part::text},
	{"version", "the version number, e.g. 4.2.7", source::software, part::number},
	{"version-build", "the version number and build, e.g. 4.2.7 build 1534", source::software,
	 part::number_build},
	{"revision", "the revision", source::software, part::revision},
	{"date", "the build date, year-month-day", source::software, part::date},
	{"time", "the build time", source::software, part::time},
	{"boot", "the boot-loader version, date and time; or --",
	 source::boot, part::boot},
	{"boot-version", "the boot-loader version alone; or --", source::boot, part::boot_version},
	{"boot-raw",
	 "the text behind \"U-Boot:\" through the first ')', its blank included; or --",
	 source::boot, part::boot_raw},
	{"hardware", "the hardware version; or --", source::hardware, part::hardware},
};

answer get(const versions &v, part what)
{
	const software_version &sw = v.software;
	switch (what) {
	case part::text:
		return of_software(sw, sw.text);
	case part::number:
		return of_software(sw, sw.number);
	case part::number_build:
		return of_software(sw, sw.number_build);
	case part::revision:
		return of_software(sw, field(sw.record->revision));
	case part::date:
		return of_software(sw, field(sw.record->date));
	case part::time:
		return of_software(sw, field(sw.record->time));
	case part::boot:
		return of_board(v.boot, v.boot.text);
	case part::boot_version:
		return of_board(v.boot, field(v.boot.record.version));
	case part::boot_raw:
		return of_board(v.boot, v.boot.raw);
	// Leaves the switch for the return below it, so that the function ends in a return on every
	// path.
	case part::hardware:
		break;
	}
	return of_board(v.hardware, v.hardware.text);
}

const query *find(std::string_view name)
{
	for (const query &q : queries)
		if (name == q.name)
			return &q;
	return nullptr;
}

} // namespace

bool is_query(std::string_view name)
{
	return find(name) != nullptr;
}

// Every name must have passed is_query() before, because the result of find() is dereferenced
// unchecked.
int run_queries(int count, char **names)
{
	// Indexed by the value of source, 0 to 2; a further source needs a larger array. "boot
	// boot-version" sets only wanted[1], so the boot loader is read once and the other readers,
	// with their diagnostics, do not run.
	bool wanted[3] = {};
	for (int i = 0; i < count; i++)
		wanted[static_cast<int>(find(names[i])->from)] = true;
	versions v;
	if (wanted[static_cast<int>(source::software)])
		v.software = read_software();
	if (wanted[static_cast<int>(source::boot)])
		v.boot = read_boot();
	if (wanted[static_cast<int>(source::hardware)])
		v.hardware = read_hardware();

	int status = exit_ok;
	// A failure does not end the loop: its line stays empty but is still written, so the third
	// line always belongs to the third name. One failure is enough to make the status
	// exit_not_read.
	for (int i = 0; i < count; i++) {
		const answer a = get(v, find(names[i])->what);
		if (a)
			out_escaped(*a);
		else
			status = exit_not_read;
		out("\n");
	}
	return status;
}

void list_queries()
{
	for (const query &q : queries) {
		// snprintf cuts a row that does not fit, its newline included, so help texts have to stay
		// well below 256 bytes. Names are padded to 14 columns; the longest, version-build, has
		// 13.
		char line[256];
		snprintf(line, sizeof(line), "  %-14s %s\n", q.name, q.help);
		out(line);
	}
}

} // namespace tool
