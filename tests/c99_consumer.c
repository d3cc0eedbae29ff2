/* A device program in C99 that uses every function of libversion on the
 * sample device: the header must compile as C99 and the library link. */
#include <stdio.h>
#include <string.h>

#include "libversion.h"

/* Makes calls of the C interface in turn against the sample device and compares each result with a
   literal known in advance. A mismatch is printed and counted here without stopping, so one run
   reports them all, and main turns the count into exit status 1. The shared info, boot and text
   variables carry one call's output into a later call's input, so the order of the checks matters. */
static int failures;

static void expect(int ok, const char *what)
{
	if (!ok) {
		fprintf(stderr, "c99_consumer: %s\n", what);
		failures++;
	}
}

int main(void)
{
	version_info info;
	version_boot boot;
	char text[256];
	char field[VERSION_HW_FIELD_SIZE];

	/* The result is tested first: && keeps the fields of info from being read when the call failed
	   and left them unset. */
	expect(version_get(&info) == 0 && info.hw == 4 && info.build == 1534, "version_get");
	expect(version_get_revision() == 0, "version_get_revision");
	/* "rc3" is not digits only, so the minor stays text and minor_is_str is 1. This overwrites the
	   record that version_get stored in info. */
	expect(version_get_branch("1.2.rc3", &info) == 0 && info.minor_is_str == 1, "version_get_branch");
	expect(version_get_sw_str(text, sizeof(text)) == 0 &&
		       !strcmp(text, "4.2.7 build 1534[3fa2c91] (2019-06-21 14:05:09)"),
	       "version_get_sw_str");
	/* Parses the text the previous check left, which refills info for the stringize check below. */
	expect(version_parse_sw_str(text, &info) == 0 && info.minor == 7, "version_parse_sw_str");
	expect(version_stringize_sw(text, sizeof(text), &info, 1) == 0 &&
		       !strcmp(text, "4.2.7 build 1534 (2019-06-21 14:05:09)"),
	       "version_stringize_sw");
	expect(version_get_str(text, sizeof(text), 0) == 0 && !strcmp(text, "4.2.7"), "version_get_str");
	expect(!strcmp(version_get_str_static(), "4.2.7 build 1534"), "version_get_str_static");
	expect(!strcmp(version_get_str_short_static(), "4.2.7"), "version_get_str_short_static");
	expect(version_get_revision_str(text, sizeof(text)) == 0 && !strcmp(text, "3fa2c91"),
	       "version_get_revision_str");
	expect(version_get_date(text, sizeof(text)) == 0 && !strcmp(text, "2019-06-21"), "version_get_date");
	expect(version_get_time(text, sizeof(text)) == 0 && !strcmp(text, "14:05:09"), "version_get_time");
	expect(version_get_raw_boot_str(text, sizeof(text)) == 0 &&
		       !strcmp(text, " 2019.07 a 02/07/2019 b 11:42:17)"),
	       "version_get_raw_boot_str");
	expect(version_parse_boot_str(text, &boot, 0) == 0 && !strcmp(boot.date, "02/07/2019"),
	       "version_parse_boot_str");
	expect(version_stringize_boot(text, sizeof(text), &boot) == 0 &&
		       !strcmp(text, "2019.07 (02/07/2019 11:42:17)"),
	       "version_stringize_boot");
	expect(version_get_boot_str(text, sizeof(text)) == 0 &&
		       !strcmp(text, "2019.07 (2019-07-02 11:42:17)"),
	       "version_get_boot_str");
	expect(version_get_hw_str(text, sizeof(text)) == 0 && !strcmp(text, "QEV2-B3"), "version_get_hw_str");
	/* Takes the name still in text. Comparing 16 bytes, 7 characters and 9 zeros, checks the
	   padding as well as the name. */
	expect(version_set_hw_str(text, field) == 0 && !memcmp(field, "QEV2-B3\0\0\0\0\0\0\0\0\0", 16),
	       "version_set_hw_str");

	return failures ? 1 : 0;
}
