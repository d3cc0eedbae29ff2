/*
 * version-info: prints the software, boot-loader and hardware versions of
 * the device it runs on, for people at a console and for shell scripts.
 *
 * Only what was asked for goes to stdout; every diagnostic goes to stderr.
 * Exit status: 0 when everything asked for was read, 1 when something was
 * not, 2 for bad usage.
 */
#include <stdio.h>
#include <string.h>

#include "libversion.h"

/* Fills one record with the software, boot-loader and hardware versions and writes it as labelled
   lines, JSON or shell assignments, or fetches a single text through a table of queries. The three
   full forms share a path: read_all tries each source and sets a success flag for it, then the
   printer consults those flags before using the matching fields. A single query skips the record
   and calls one library getter directly. main picks the form from its one argument and returns the
   printer's result as the exit status. */
#define TEXT_SIZE 256

static const char *program = "version-info";

/* ---- reading the versions ------------------------------------------------ */

struct versions {
	/* Each flag vouches for the fields of its own source. While it is 0, those fields may be unset
	   or half filled, because the callers leave the struct uninitialised. */
	int sw_ok, boot_ok, hw_ok;
	version_info sw;
	char sw_text[TEXT_SIZE];
	version_boot boot;
	char boot_text[TEXT_SIZE];
	char hw_text[TEXT_SIZE];
};

static void cannot_read(const char *what, const char *where)
{
	fprintf(stderr, "%s: cannot read the %s from %s\n", program, what, where);
}

static int read_software(struct versions *v)
{
	/* Both calls must succeed because the JSON and shell forms print the record's fields as well
	   as the text. When the first fails, && skips the second and sw_text stays unwritten. */
	v->sw_ok = version_get(&v->sw) == 0 && version_get_sw_str(v->sw_text, sizeof(v->sw_text)) == 0;
	if (!v->sw_ok)
		cannot_read("software version", "/etc/version");
	return v->sw_ok;
}

static int read_boot(struct versions *v)
{
	/* The display text parses back into the record, its date converted;
	 * "--" (no boot loader on this board) gives the empty record. */
	v->boot_ok = version_get_boot_str(v->boot_text, sizeof(v->boot_text)) == 0 &&
		     version_parse_boot_str(v->boot_text, &v->boot, 1) == 0;
	if (!v->boot_ok)
		cannot_read("boot-loader version", "/proc/cmdline (behind \"U-Boot:\")");
	return v->boot_ok;
}

static int read_hardware(struct versions *v)
{
	v->hw_ok = version_get_hw_str(v->hw_text, sizeof(v->hw_text)) == 0;
	if (!v->hw_ok)
		cannot_read("hardware version", "the factory settings");
	return v->hw_ok;
}

/* Calls all three readers before combining their results. Chaining the calls with && would stop at
   the first failure, leaving later flags uninitialised and later versions unreported. */
static int read_all(struct versions *v)
{
	const int sw = read_software(v);
	const int boot = read_boot(v);
	const int hw = read_hardware(v);
	return sw && boot && hw;
}

/* ---- output forms ------------------------------------------------------- */

static int print_labelled(void)
{
	struct versions v;
	const int ok = read_all(&v);
	if (v.sw_ok)
		printf("software: %s\n", v.sw_text);
	if (v.boot_ok)
		printf("boot-loader: %s\n", v.boot_text);
	if (v.hw_ok)
		printf("hardware: %s\n", v.hw_text);
	return ok ? 0 : 1;
}

/* A JSON string; bytes outside printable ASCII are escaped, so the output
 * is valid JSON whatever the texts hold. */
static void json_string(const char *text)
{
	putchar('"');
	for (const unsigned char *p = (const unsigned char *)text; *p; p++) {
		if (*p == '"' || *p == '\\')
			printf("\\%c", *p);
		else if (*p < 0x20 || *p >= 0x7f)
			printf("\\u%04x", *p);
		else
			putchar(*p);
	}
	putchar('"');
}

/* JSON allows no comma after the final member, so last must be 1 for exactly the closing field of
   an object. The name is written unescaped and has to be plain text; only the value goes through
   json_string. */
static void json_field(const char *name, const char *text, int last)
{
	printf("    \"%s\": ", name);
	json_string(text);
	printf(last ? "\n" : ",\n");
}

/* "name": { ... } for a version that was read, "name": null for one that was not. */
static int json_object_begin(const char *name, int known)
{
	/* The result lets the caller's if write fields only when a brace was opened. json_object_end
	   needs the same flag, so that "null" gets no closing brace. */
	printf("  \"%s\": %s", name, known ? "{\n" : "null");
	return known;
}

static void json_object_end(int known, int last)
{
	printf("%s%s", known ? "  }" : "", last ? "\n" : ",\n");
}

static int print_json(void)
{
	struct versions v;
	const int ok = read_all(&v);

	printf("{\n");
	if (json_object_begin("software", v.sw_ok)) {
		printf("    \"hw\": %d,\n    \"major\": %d,\n    \"minor\": ", (int)v.sw.hw,
		       (int)v.sw.major);
		/* A textual minor comes out as a quoted JSON string, a numeric one as a bare number, so
		   readers of the output must accept both types. */
		if (v.sw.minor_is_str)
			json_string(v.sw.minor_str);
		else
			printf("%d", (int)v.sw.minor);
		printf(",\n    \"build\": %d,\n", (int)v.sw.build);
		json_field("revision", v.sw.revision, 0);
		json_field("date", v.sw.date, 0);
		json_field("time", v.sw.time, 0);
		json_field("text", v.sw_text, 1);
	}
	json_object_end(v.sw_ok, 0);

	if (json_object_begin("boot", v.boot_ok)) {
		json_field("version", v.boot.version, 0);
		json_field("date", v.boot.date, 0);
		json_field("time", v.boot.time, 0);
		json_field("text", v.boot_text, 1);
	}
	json_object_end(v.boot_ok, 0);

	if (json_object_begin("hardware", v.hw_ok))
		json_field("text", v.hw_text, 1);
	json_object_end(v.hw_ok, 1);
	printf("}\n");
	return ok ? 0 : 1;
}

/* KEY='value', with every ' written as '\'' : eval runs nothing of it. */
static void shell_assign(const char *key, const char *value)
{
	/* The key is written without quoting, so it must be a valid shell variable name. A value of
	   it's becomes 'it'\''s': close the quote, add an escaped one, reopen. */
	printf("%s='", key);
	for (const char *p = value; *p; p++) {
		if (*p == '\'')
			fputs("'\\''", stdout);
		else
			putchar(*p);
	}
	printf("'\n");
}

static void shell_number(const char *key, int known, int value)
{
	/* The longest 32-bit value, -2147483648, takes 11 characters and a terminator, which fits in
	   16. */
	char number[16];
	snprintf(number, sizeof(number), "%d", value);
	/* An unknown number becomes an empty string, so a script can tell it from a real 0. */
	shell_assign(key, known ? number : "");
}

static int print_shell(void)
{
	struct versions v;
	const int ok = read_all(&v);
	/* An unreadable version leaves its variables empty. */
	if (!v.sw_ok) {
		/* Zeroing also clears minor_is_str, which sends the minor below to shell_number, where
		   sw_ok of 0 makes it empty. It must come before the assignments, which read the record
		   unconditionally. */
		memset(&v.sw, 0, sizeof(v.sw));
		v.sw_text[0] = '\0';
	}
	if (!v.boot_ok) {
		memset(&v.boot, 0, sizeof(v.boot));
		v.boot_text[0] = '\0';
	}
	if (!v.hw_ok)
		v.hw_text[0] = '\0';

	shell_assign("VERSION_SW_TEXT", v.sw_text);
	shell_number("VERSION_SW_HW", v.sw_ok, v.sw.hw);
	shell_number("VERSION_SW_MAJOR", v.sw_ok, v.sw.major);
	if (v.sw.minor_is_str)
		shell_assign("VERSION_SW_MINOR", v.sw.minor_str);
	else
		shell_number("VERSION_SW_MINOR", v.sw_ok, v.sw.minor);
	shell_number("VERSION_SW_BUILD", v.sw_ok, v.sw.build);
	shell_assign("VERSION_SW_REVISION", v.sw.revision);
	shell_assign("VERSION_SW_DATE", v.sw.date);
	shell_assign("VERSION_SW_TIME", v.sw.time);
	shell_assign("VERSION_BOOT_TEXT", v.boot_text);
	shell_assign("VERSION_BOOT_VERSION", v.boot.version);
	shell_assign("VERSION_BOOT_DATE", v.boot.date);
	shell_assign("VERSION_BOOT_TIME", v.boot.time);
	shell_assign("VERSION_HW", v.hw_text);
	return ok ? 0 : 1;
}

/* ---- single queries ------------------------------------------------------ */

typedef int (*text_getter)(char *out, size_t len);

/* Adapts version_get_str, which takes a third argument, to the two-argument text_getter signature
   that the query table stores. */
static int version_short(char *out, size_t len)
{
	return version_get_str(out, len, 0);
}

static int version_with_build(char *out, size_t len)
{
	return version_get_str(out, len, 1);
}

struct query {
	const char *name;
	text_getter get;
	const char *what;
	const char *where;
	const char *help;
};

/* One row is enough to add a query: main matches its name and usage lists it, both in table order. */
static const struct query queries[] = {
	{"software", version_get_sw_str, "software version", "/etc/version",
	 "the full software version text"},
	{"version", version_short, "software version", "/etc/version", "the version number, e.g. 4.2.7"},
	{"version-build", version_with_build, "software version", "/etc/version",
	 "the version number with the build, e.g. 4.2.7 build 1534"},
	{"revision", version_get_revision_str, "software revision", "/etc/version", "the revision"},
	{"date", version_get_date, "software build date", "/etc/version",
	 "the build date, year-month-day"},
	{"time", version_get_time, "software build time", "/etc/version", "the build time"},
	{"boot", version_get_boot_str, "boot-loader version", "/proc/cmdline (behind \"U-Boot:\")",
	 "the boot-loader version, or -- where the board has none"},
	{"boot-raw", version_get_raw_boot_str, "boot-loader version",
	 "/proc/cmdline (behind \"U-Boot:\")", "the boot-loader version as found on the command line"},
	{"hardware", version_get_hw_str, "hardware version", "the factory settings",
	 "the hardware version, or -- where the board has none"},
};

#define QUERY_COUNT (sizeof(queries) / sizeof(queries[0]))

static int run_query(const struct query *q)
{
	char text[TEXT_SIZE];
	/* The text is printed only after the getter returns 0, so a failed query leaves stdout empty
	   for a script capturing it. */
	if (q->get(text, sizeof(text)) != 0) {
		cannot_read(q->what, q->where);
		return 1;
	}
	printf("%s\n", text);
	return 0;
}

/* ---- command line ------------------------------------------------------- */

static void usage(FILE *out)
{
	fprintf(out,
		"usage: %s [--json | --shell | QUERY]\n"
		"\n"
		"Without arguments, prints the software, boot-loader and hardware\n"
		"versions, one labelled line each.\n"
		"\n"
		"  --json    one JSON object with every version's fields (null: not read)\n"
		"  --shell   VERSION_*='value' lines for eval in a POSIX shell\n"
		"  --help    this text\n"
		"\n"
		"QUERY prints one thing bare:\n",
		program);
	/* The column width of 13 fits the longest name, version-build; a longer one would push its
	   help text out of line. */
	for (size_t i = 0; i < QUERY_COUNT; i++)
		fprintf(out, "  %-13s %s\n", queries[i].name, queries[i].help);
	fprintf(out, "\nExit status: 0 all read, 1 something not read, 2 bad usage.\n");
}

int main(int argc, char **argv)
{
	if (argc < 2)
		return print_labelled();
	if (argc > 2) {
		fprintf(stderr, "%s: one argument at most\n", program);
		usage(stderr);
		return 2;
	}

	const char *arg = argv[1];
	if (!strcmp(arg, "--help") || !strcmp(arg, "-h")) {
		/* Requested help is normal output and goes to stdout with status 0, while the usage shown
		   after a mistake goes to stderr with status 2. */
		usage(stdout);
		return 0;
	}
	if (!strcmp(arg, "--json"))
		return print_json();
	if (!strcmp(arg, "--shell"))
		return print_shell();
	for (size_t i = 0; i < QUERY_COUNT; i++)
		if (!strcmp(arg, queries[i].name))
			return run_query(&queries[i]);

	fprintf(stderr, "%s: unknown argument: %s\n", program, arg);
	usage(stderr);
	return 2;
}
