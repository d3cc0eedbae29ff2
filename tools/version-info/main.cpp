// version-info: prints the software, boot-loader and hardware versions of
// the device it runs on, for people at a console and for shell scripts, and
// compares software versions for update scripts.
//
// Only what was asked for goes to stdout; every diagnostic goes to stderr,
// with its cause. Exit status: 0 when everything asked for was read (or the
// relation holds), 1 when something was not (or it does not, or stdout
// could not be written), 2 for bad usage.
#include <stdio.h>
#include <string.h>

#include "tool.h"

#ifndef VERSION_INFO_VERSION
#define VERSION_INFO_VERSION "unknown"
#endif

namespace {

using namespace tool;

void usage()
{
	out("usage: version-info [--json [--compact] | --shell | QUERY...]\n"
	    "       version-info compare A OP B\n"
	    "\n"
	    "Without arguments, prints the software, boot-loader and hardware\n"
	    "versions, one labelled line each.\n"
	    "\n"
	    "  --json       one JSON object with every version's fields (null: not read)\n"
	    "  --compact    with --json: the object on one line\n"
	    "  --shell      VERSION_*='value' lines for eval in a POSIX shell:\n"
	    "                 s=$(version-info --shell) && eval \"$s\"\n"
	    "  -h, --help   this text\n"
	    "  --version    the versions of version-info and of libversion\n"
	    "\n"
	    "QUERY prints one thing bare, one line per query, in order:\n");
	list_queries();
	out("\n"
	    "compare A OP B holds when A OP B, OP one of lt le eq ne ge gt; A and B are\n"
	    "each installed, a version 4.2.7 or 4.2.7 build 1534 (no build: 0), or a\n"
	    "full software version text as 'version-info software' prints it.\n"
	    "\n"
	    "Exit status: 0 all read (or the relation holds), 1 something not read (or\n"
	    "it does not hold, or the output could not be written), 2 bad usage.\n");
}

int bad_usage(const std::string &message)
{
	diagnose(message);
	fprintf(stderr, "Try '%s --help' for more information.\n", program);
	return exit_usage;
}

std::string named(const char *argument)
{
	return "'" + escaped_for_terminal(argument) + "'";
}

int run(int argc, char **argv)
{
	if (argc < 2)
		return print_labelled();
	const std::string_view first = argv[1];
	if (first == "--help" || first == "-h") {
		usage();
		return exit_ok;
	}
	if (first == "--version") {
		out_line(std::string(program) + " " VERSION_INFO_VERSION " (libversion " VERSION_INFO_VERSION ")");
		return exit_ok;
	}
	if (first == "compare")
		return compare(argc - 2, argv + 2);
	if (first == "--json" || first == "--compact") {
		const bool compact = argc == 3 && strcmp(argv[2], first == "--json" ? "--compact" : "--json") == 0;
		if (argc > 2 && !compact)
			return bad_usage("unexpected argument " + named(argv[2]) + " after " + named(argv[1]));
		if (first == "--compact" && !compact)
			return bad_usage("--compact goes with --json");
		return print_json(compact);
	}
	if (first == "--shell") {
		if (argc > 2)
			return bad_usage("unexpected argument " + named(argv[2]) + " after --shell");
		return print_shell();
	}
	for (int i = 1; i < argc; i++)
		if (!is_query(argv[i]))
			return bad_usage((argv[i][0] == '-' ? "unknown option " : "unknown query ") + named(argv[i]));
	return run_queries(argc - 1, argv + 1);
}

} // namespace

int main(int argc, char **argv)
{
	const int status = run(argc, argv);
	// Usage errors printed nothing to stdout; everything else is checked.
	return status == exit_usage ? status : finish(status);
}
