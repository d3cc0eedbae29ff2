/*
 * A device program of the installed library: built from the installed
 * header against the installed libversion.so, nothing else.
 *
 * usage: version-client all | sw | get | revision | boot | raw-boot | hw | null
 *   all       every family once, one line "function: result text" each
 *   others    one call, printed as "result text"
 */
#include <stdio.h>
#include <string.h>

#include <libversion.h>

/* Calls the library and prints each result code with its text, for whoever runs the program to
   judge. main picks the call by its first argument: "all" walks through the families with shared
   buffers, the other words make a single call. The exit status does not reflect the library's
   results: it is 0 for a known word and 2 for an unknown or absent one. */
static void line(const char *function, int result, const char *text)
{
	printf("%s: %d %s\n", function, result, text);
}

static int all(void)
{
	char text[256];
	version_info info;
	version_boot boot;
	/* One byte longer than the field and zeroed, so it still prints as a string when a name fills
	   the field. */
	char hw_field[VERSION_HW_FIELD_SIZE + 1] = {0};
	int rc;

	rc = version_get(&info);
	/* A failed version_get leaves info unset, so its revision is read only on success. */
	line("version_get", rc, rc == 0 ? info.revision : "");
	rc = version_get_revision();
	line("version_get_revision", rc, "");
	rc = version_get_branch("5.1.rc2", &info);
	line("version_get_branch", rc, info.minor_str);
	/* Refills info, so the stringize call below prints this literal's version, not the installed
	   one. */
	rc = version_parse_sw_str("1.2.3 build 45[a1b2c3] (2020-01-31 12:00:00)", &info);
	line("version_parse_sw_str", rc, info.date);
	rc = version_stringize_sw(text, sizeof(text), &info, 1);
	line("version_stringize_sw", rc, text);
	rc = version_get_sw_str(text, sizeof(text));
	line("version_get_sw_str", rc, text);
	rc = version_get_str(text, sizeof(text), 0);
	line("version_get_str", rc, text);
	/* The static getters return no code, so the 0 is fixed; a failure shows as an empty text. */
	line("version_get_str_static", 0, version_get_str_static());
	line("version_get_str_short_static", 0, version_get_str_short_static());
	rc = version_get_revision_str(text, sizeof(text));
	line("version_get_revision_str", rc, text);
	rc = version_get_date(text, sizeof(text));
	line("version_get_date", rc, text);
	rc = version_get_time(text, sizeof(text));
	line("version_get_time", rc, text);
	rc = version_parse_boot_str("1.4.2 (2020-01-31 10:15:00)", &boot, 1);
	line("version_parse_boot_str", rc, boot.time);
	rc = version_stringize_boot(text, sizeof(text), &boot);
	line("version_stringize_boot", rc, text);
	rc = version_get_raw_boot_str(text, sizeof(text));
	line("version_get_raw_boot_str", rc, text);
	rc = version_get_boot_str(text, sizeof(text));
	line("version_get_boot_str", rc, text);
	rc = version_get_hw_str(text, sizeof(text));
	line("version_get_hw_str", rc, text);
	rc = version_set_hw_str("QEV3-A1", hw_field);
	line("version_set_hw_str", rc, hw_field);
	return 0;
}

typedef int (*text_call)(char *buf, size_t len);

static int one(text_call call)
{
	/* Starts empty, so a call that fails before writing prints its code and no text. */
	char text[256] = "";
	const int rc = call(text, sizeof(text));
	printf("%d %s\n", rc, text);
	return 0;
}

int main(int argc, char **argv)
{
	version_info info;
	/* Without an argument the empty word matches nothing below and ends at the usage text. */
	const char *what = argc > 1 ? argv[1] : "";

	if (!strcmp(what, "all"))
		return all();
	if (!strcmp(what, "sw"))
		return one(version_get_sw_str);
	if (!strcmp(what, "boot"))
		return one(version_get_boot_str);
	if (!strcmp(what, "raw-boot"))
		return one(version_get_raw_boot_str);
	if (!strcmp(what, "hw"))
		return one(version_get_hw_str);
	if (!strcmp(what, "get")) {
		printf("%d\n", version_get(&info));
		return 0;
	}
	if (!strcmp(what, "revision")) {
		printf("%d\n", version_get_revision());
		return 0;
	}
	if (!strcmp(what, "null")) {
		/* Prints what version_get's pointer check answers, before the cache is consulted. */
		printf("%d\n", version_get(NULL));
		return 0;
	}
	fprintf(stderr, "usage: version-client all|sw|get|revision|boot|raw-boot|hw|null\n");
	return 2;
}
