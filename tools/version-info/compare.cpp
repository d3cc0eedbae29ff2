// version-info compare A OP B: whether the relation holds between two
// software versions, in the order of libversion_compare.h. Exit 0 when it
// holds, 1 when it does not, 2 for a version that does not parse or for bad
// usage.
#include <limits.h>
#include <stdlib.h>

#include "tool.h"

namespace tool {

namespace {

struct relation {
	const char *name;
	bool (*holds)(int order);
};

const relation relations[] = {
	{"lt", [](int o) { return o < 0; }}, {"le", [](int o) { return o <= 0; }},
	{"eq", [](int o) { return o == 0; }}, {"ne", [](int o) { return o != 0; }},
	{"ge", [](int o) { return o >= 0; }}, {"gt", [](int o) { return o > 0; }},
};

bool all_digits(std::string_view text)
{
	if (text.empty())
		return false;
	for (const char c : text)
		if (c < '0' || c > '9')
			return false;
	return true;
}

// "4.2.7" or "4.2.7 build 1534"; a missing build counts as 0.
std::optional<version_info> parse_short(std::string_view text)
{
	constexpr std::string_view build_word = " build ";
	std::string_view branch = text, build;
	if (const size_t at = text.find(build_word); at != std::string_view::npos) {
		branch = text.substr(0, at);
		build = text.substr(at + build_word.size());
		if (!all_digits(build) || build.size() > 10)
			return std::nullopt;
	}
	const long long build_number = build.empty() ? 0 : strtoll(std::string(build).c_str(), nullptr, 10);
	if (build_number > INT_MAX)
		return std::nullopt;
	if (branch.empty() || branch.find_first_of(" \t\n") != std::string_view::npos || branch.size() > 31)
		return std::nullopt;
	version_info info{};
	if (version_get_branch(std::string(branch).c_str(), &info) != 0)
		return std::nullopt;
	info.build = static_cast<int32_t>(build_number);
	return info;
}

// A version as the command line gives it: the word "installed", a full
// software version text (it has the bracketed revision), or a short form.
std::optional<version_info> operand(std::string_view text)
{
	if (text == "installed") {
		std::optional<version_info> info = libversion::software();
		if (!info)
			cannot_read("software version from /etc/version", software_cause());
		return info;
	}
	std::optional<version_info> info = text.find('[') != std::string_view::npos
						   ? libversion::parse_software(text)
						   : parse_short(text);
	if (!info)
		diagnose("not a software version: '" + escaped_for_terminal(text) +
			 "' (expected installed, 4.2.7, 4.2.7 build 1534 or a full version text)");
	return info;
}

const relation *find_relation(std::string_view name)
{
	for (const relation &r : relations)
		if (name == r.name)
			return &r;
	return nullptr;
}

} // namespace

int compare(int argc, char **argv)
{
	if (argc != 3) {
		diagnose("compare takes three arguments: A OP B");
		return exit_usage;
	}
	const relation *r = find_relation(argv[1]);
	if (!r) {
		diagnose("unknown relation '" + escaped_for_terminal(argv[1]) + "' (lt, le, eq, ne, ge or gt)");
		return exit_usage;
	}
	const std::optional<version_info> a = operand(argv[0]);
	const std::optional<version_info> b = operand(argv[2]);
	if (!a || !b)
		return exit_usage;
	return r->holds(libversion::compare(*a, *b)) ? exit_ok : exit_not_read;
}

} // namespace tool
