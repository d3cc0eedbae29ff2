// Queries: one bare line each, byte for byte as the library gives it, for
// scripts. A query that cannot be read leaves its line empty.
#include <stdio.h>

#include "tool.h"

namespace tool {

namespace {

enum class source { software, boot, hardware };

struct query {
	const char *name;
	const char *help;
	source from;
	std::optional<std::string> (*get)(libversion::status *why);
};

// The board's "--" is an answer, not a failure.
std::optional<std::string> or_marker(std::optional<std::string> (*get)(libversion::status *),
				     libversion::status *why)
{
	std::optional<std::string> text = get(why);
	if (!text && *why == libversion::status::not_applicable)
		return std::string(libversion::not_applicable_marker);
	return text;
}

std::optional<std::string> boot_version_alone(libversion::status *why)
{
	std::optional<std::string> text = or_marker(libversion::boot_text, why);
	if (!text || *why == libversion::status::not_applicable)
		return text;
	std::optional<version_boot> boot = libversion::parse_boot(*text);
	if (!boot)
		return std::nullopt;
	return std::string(field(boot->version));
}

const query queries[] = {
	{"software", "the full software version text", source::software,
	 [](libversion::status *) { return libversion::software_text(); }},
	{"version", "the version number, e.g. 4.2.7", source::software,
	 [](libversion::status *) { return libversion::version_string(false); }},
	{"version-build", "the version number with the build, e.g. 4.2.7 build 1534", source::software,
	 [](libversion::status *) { return libversion::version_string(true); }},
	{"revision", "the revision", source::software, [](libversion::status *) { return libversion::revision_text(); }},
	{"date", "the build date, year-month-day", source::software,
	 [](libversion::status *) { return libversion::date_text(); }},
	{"time", "the build time", source::software, [](libversion::status *) { return libversion::time_text(); }},
	{"boot", "the boot-loader version with its date and time, or -- where the board has none", source::boot,
	 [](libversion::status *why) { return or_marker(libversion::boot_text, why); }},
	{"boot-version", "the boot-loader version alone, or --", source::boot, boot_version_alone},
	{"boot-raw", "what follows \"U-Boot:\" on the kernel command line through the first ')', "
		     "its leading blank included; or --",
	 source::boot, [](libversion::status *why) { return or_marker(libversion::raw_boot_text, why); }},
	{"hardware", "the hardware version, or -- where the board has none", source::hardware,
	 [](libversion::status *why) { return or_marker(libversion::hardware_text, why); }},
};

const query *find(std::string_view name)
{
	for (const query &q : queries)
		if (name == q.name)
			return &q;
	return nullptr;
}

void explain(source from)
{
	switch (from) {
	case source::software:
		cannot_read("software version from /etc/version", software_cause());
		break;
	case source::boot:
		cannot_read("boot-loader version", boot_cause());
		break;
	case source::hardware:
		cannot_read("hardware version", hardware_cause());
		break;
	}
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
		libversion::status why = libversion::status::failed;
		const std::optional<std::string> text = q->get(&why);
		if (!text) {
			explain(q->from);
			status = exit_not_read;
		}
		out_line(text ? *text : std::string());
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
