// Queries: one bare line each, byte for byte as the library gives it, for
// scripts. A query that cannot be read leaves its line empty.
#include <stdio.h>

#include "tool.h"

namespace tool {

namespace {

struct query {
	const char *name;
	const char *help;
	source from;
	// The text, or nothing when it cannot be read; "--" is an answer.
	bool (*get)(raw_text &answer);
};

bool software(raw_text &a) { return a.fill(version_get_sw_str); }
bool version(raw_text &a) { return a.fill([](char *b, size_t n) { return version_get_str(b, n, 0); }); }
bool version_build(raw_text &a) { return a.fill([](char *b, size_t n) { return version_get_str(b, n, 1); }); }
bool revision(raw_text &a) { return a.fill(version_get_revision_str); }
bool date(raw_text &a) { return a.fill(version_get_date); }
bool time(raw_text &a) { return a.fill(version_get_time); }
bool boot(raw_text &a) { return a.fill(version_get_boot_str); }
bool boot_raw(raw_text &a) { return a.fill(version_get_raw_boot_str); }
bool hardware(raw_text &a) { return a.fill(version_get_hw_str); }

bool boot_version_alone(raw_text &a)
{
	const boot_version read = read_boot();
	if (!read.read())
		return false;
	a = read.is_present() ? field(read.record.version) : read.text.view();
	return true;
}

const query queries[] = {
	{"software", "the full software version text", source::software, software},
	{"version", "the version number, e.g. 4.2.7", source::software, version},
	{"version-build", "the version number with the build, e.g. 4.2.7 build 1534", source::software,
	 version_build},
	{"revision", "the revision", source::software, revision},
	{"date", "the build date, year-month-day", source::software, date},
	{"time", "the build time", source::software, time},
	{"boot", "the boot-loader version with its date and time, or -- where the board has none",
	 source::boot, boot},
	{"boot-version", "the boot-loader version alone, or --", source::boot, boot_version_alone},
	{"boot-raw",
	 "what follows \"U-Boot:\" on the kernel command line through the first ')', "
	 "its leading blank included; or --",
	 source::boot, boot_raw},
	{"hardware", "the hardware version, or -- where the board has none", source::hardware, hardware},
};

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

int run_queries(int count, char **names)
{
	int status = exit_ok;
	for (int i = 0; i < count; i++) {
		const query *q = find(names[i]);
		raw_text answer;
		if (!q->get(answer)) {
			why_not_read(q->from);
			status = exit_not_read;
			answer = {};
		}
		out_line(answer);
	}
	return status;
}

void list_queries()
{
	for (const query &q : queries) {
		char line[256];
		snprintf(line, sizeof(line), "  %-14s %s\n", q.name, q.help);
		out(line);
	}
}

} // namespace tool
