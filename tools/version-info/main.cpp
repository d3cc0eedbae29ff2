// version-info: prints the software, boot-loader and hardware versions of
// the device it runs on, for people at a console and for shell scripts, and
// compares versions for update scripts.
//
// Only what was asked for goes to stdout; every diagnostic goes to stderr,
// with its cause.
#include <getopt.h>
#include <stdio.h>
#include <string.h>

#include "tool.h"

#ifndef VERSION_INFO_VERSION
// Used when the build does not define the macro, so that --version still has something to print.
#define VERSION_INFO_VERSION "unknown"
#endif

namespace {

using namespace tool;

void usage()
{
	out("usage: version-info [--json[=pretty|short] | --compact | --shell | QUERY...]\n"
	    "       version-info compare A OP B\n"
	    "\n"
	    "Without arguments, prints the software, boot-loader and hardware\n"
	    "versions, one labelled line each.\n"
	    "\n"
	    "  --json[=pretty|short]  one JSON object of every field, null where not read\n"
	    "                         and \"errors\" saying why\n"
	    "  --compact              the same as --json=short\n"
	    "  --shell                VERSION_*='value' lines for eval in a POSIX shell,\n"
	    "                         every variable set, '' where not read:\n"
	    "                           s=$(version-info --shell) && status=0 || status=$?\n"
	    "                           eval \"$s\"\n"
	    "  -h, --help             this text\n"
	    "  --version              the tool's and the library's versions\n"
	    "\n"
	    "QUERY prints one thing a line, in order; -- where the board has none:\n");
	// The names come from the same table that is_query() searches, so the help lists exactly the
	// queries that are accepted.
	list_queries();
	out("\n"
	    "compare A OP B (OP: lt le eq ne ge gt), A and B each installed, 4.2.7,\n"
	    "4.2.7 build 1534 or a full text; or boot-loader or hardware and a version\n"
	    "text. Ordered as dpkg orders versions: 7~beta < 7 < 7b < 10 < 10-rc1;\n"
	    "the boot loader as U-Boot: 2023.01-rc4 < 2023.01 < 2023.01-00012-gdeadbee.\n"
	    "\n"
	    "Exit status: 0 everything was read, 1 something could not be read or the\n"
	    "output could not be written, 2 bad usage; compare: 0 it holds, 1 it does\n"
	    "not, 2 it cannot be decided. More in version-info(1).\n");
}

// For the case where getopt_long has already printed what is wrong; the overload below prints its
// own message first.
int bad_usage()
{
	fprintf(stderr, "Try '%s --help' for more information.\n", program);
	return exit_usage;
}

int bad_usage(std::initializer_list<std::string_view> message)
{
	diagnose(message);
	return bad_usage();
}

// Keys for options without a short form start at 256, above any character value, so they cannot
// collide with 'h' or with the '?' that getopt_long returns on an error.
enum option_key { key_json = 256, key_compact, key_shell, key_version };

// A null flag pointer makes getopt_long return the last column. With optional_argument a value
// counts only when joined by '=': in "--json short" the word short is left as an operand and is
// rejected later. The row of zeros ends the table.
const struct option options[] = {
	{"help", no_argument, nullptr, 'h'},
	{"json", optional_argument, nullptr, key_json},
	{"compact", no_argument, nullptr, key_compact},
	{"shell", no_argument, nullptr, key_shell},
	{"version", no_argument, nullptr, key_version},
	{nullptr, 0, nullptr, 0},
};

// Filled while options are parsed and acted on only afterwards, so --json and --shell conflict in
// whichever order they are given.
struct request {
	bool json = false, compact = false, shell = false;
};

int run(int argc, char **argv)
{
	request asked;
	// getopt's own messages then name the program, whatever the path.
	argv[0] = const_cast<char *>(program);
	int key;
	// "+": options come first, then a command or queries.
	while ((key = getopt_long(argc, argv, "+h", options, nullptr)) != -1) {
		switch (key) {
		case 'h':
			usage();
			return exit_ok;
		case key_version:
			out_line(concat({program, " " VERSION_INFO_VERSION " (libversion " VERSION_INFO_VERSION ")"}));
			return exit_ok;
		case key_json:
			asked.json = true;
			// optarg is null for a bare --json, which leaves compact as it was; the null test must
			// come before strcmp.
			if (optarg && strcmp(optarg, "short") == 0)
				asked.compact = true;
			else if (optarg && strcmp(optarg, "pretty") != 0)
				return bad_usage({"unknown --json style ", quoted(optarg), " (pretty or short)"});
			break;
		case key_compact: // --json=short, with --json or without
			asked.json = asked.compact = true;
			break;
		case key_shell:
			asked.shell = true;
			break;
		default:
			// getopt_long has already named the bad option on stderr, so only the hint follows.
			return bad_usage();
		}
	}
	// optind is now the index of the first operand: "version-info --json x" has argc 3 and optind
	// 2, which leaves one.
	const int operands = argc - optind;
	char **operand = argv + optind;
	if (asked.json && asked.shell)
		return bad_usage({"--json and --shell exclude each other"});
	if ((asked.json || asked.shell) && operands > 0)
		return bad_usage({"unexpected argument ", quoted(operand[0]), " after ",
				 asked.json ? "--json" : "--shell"});
	if (asked.json)
		return print_json(asked.compact ? json_style::compact : json_style::pretty);
	if (asked.shell)
		return print_shell();
	if (operands == 0)
		return print_labelled();
	// Tested before the query names, since compare takes its own operands and is not in the query
	// table.
	if (strcmp(operand[0], "compare") == 0)
		return compare(operands - 1, operand + 1);
	// Every name is checked before the first is answered: a typing error then prints nothing to
	// stdout, and run_queries() may use its lookups without a null test.
	for (int i = 0; i < operands; i++)
		if (!is_query(operand[i]))
			return bad_usage({"unknown query ", quoted(operand[i])});
	return run_queries(operands, operand);
}

} // namespace

int main(int argc, char **argv)
{
	// Status 2 is both exit_usage and compare's undecided, so either one skips finish(). For the
	// others finish() flushes stdout and may turn a 0 into 1 when writing failed.
	const int status = run(argc, argv);
	// Usage errors printed nothing to stdout; everything else is checked.
	return status == exit_usage ? status : finish(status);
}
