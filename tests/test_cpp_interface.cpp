// libversion.hpp: the C++ interface, as a C++ program of the device uses it.
#include <algorithm>
#include <vector>

#include "harness.h"
#include "libversion.hpp"

using harness::record;
using Strings = std::vector<std::string>;
using libversion::status;

namespace {

// The date is written day first, so 02/07/2019 has to come out as 2019-07-02. The word behind the
// closing parenthesis is not part of the boot text.
constexpr char sample_cmdline[] = "console=ttyS0 U-Boot: 2019.07 a 02/07/2019 b 11:42:17) quiet";

class Cpp : public Device {
protected:
	// Called by the tests that want it rather than from SetUp, so that others can start without
	// any of the three sources.
	void sample()
	{
		version_file(harness::example_version_line);
		cmdline(sample_cmdline);
		factory("hw_version=QEV2-B3\n");
	}
};

} // namespace

TEST_F(Cpp, SoftwareRecordAndTexts)
{
	sample();
	const std::optional<version_info> sw = libversion::software();
	ASSERT_TRUE(sw);
	EXPECT_EQ(sw->build, 1534);
	EXPECT_EQ(libversion::software_text(), "4.2.7 build 1534[3fa2c91] (2019-06-21 14:05:09)");
	EXPECT_EQ(libversion::version_string(), "4.2.7 build 1534");
	EXPECT_EQ(libversion::version_string(false), "4.2.7");
	EXPECT_EQ(libversion::revision_text(), "3fa2c91");
	EXPECT_EQ(libversion::date_text(), "2019-06-21");
	EXPECT_EQ(libversion::time_text(), "14:05:09");
}

TEST_F(Cpp, SoftwareThatCannotBeReadIsEmpty)
{
	EXPECT_FALSE(libversion::software());
	EXPECT_FALSE(libversion::software_text());
	EXPECT_FALSE(libversion::date_text());
}

TEST_F(Cpp, BootAndHardwareSayWhyTheyAreAbsent)
{
	sample();
	// Starts as the opposite of the expected value, so a call that does not write the status is
	// noticed.
	status why = status::failed;
	EXPECT_EQ(libversion::boot_text(&why), "2019.07 (2019-07-02 11:42:17)");
	EXPECT_EQ(why, status::ok);
	// The raw text starts right behind "U-Boot:", with its blank, and ends with the closing
	// parenthesis. Its date is still day first.
	EXPECT_EQ(libversion::raw_boot_text(&why), " 2019.07 a 02/07/2019 b 11:42:17)");
	EXPECT_EQ(libversion::hardware_text(&why), "QEV2-B3");
	EXPECT_EQ(why, status::ok);

	// Only the factory settings change. The command line still holds a good boot text, so the
	// board type alone makes all three texts absent.
	factory("board_type=vqev\n");
	// The list needs one common type, so the three functions must keep the same signature. The
	// status is reset in each round, or the value of the round before could pass for a new one.
	for (auto get : {libversion::boot_text, libversion::raw_boot_text, libversion::hardware_text}) {
		why = status::ok;
		EXPECT_FALSE(get(&why));
		EXPECT_EQ(why, status::not_applicable);
	}

	// The ordinary board comes back first, because vqev is answered with not_applicable. What is
	// left to fail is the command line without a U-Boot text.
	factory("hw_version=QEV2-B3\n");
	cmdline("console=ttyS0");
	EXPECT_FALSE(libversion::boot_text(&why));
	EXPECT_EQ(why, status::failed);
	EXPECT_FALSE(libversion::boot_text()); // the status is optional
}

TEST_F(Cpp, RawBootTextIsNeverCut)
{
	// The raw text is 1 + 300 + 25 = 326 characters long and has to come back whole.
	const std::string version(300, 'v');
	cmdline("U-Boot: " + version + " a 02/07/2019 b 11:42:17)");
	factory("hw_version=QEV2-B3\n");
	EXPECT_EQ(libversion::raw_boot_text(), " " + version + " a 02/07/2019 b 11:42:17)");
}

// The library makes the display text in the buffer that took the raw text:
// a long word between the version and the date makes a short display text.
TEST_F(Cpp, BootTextOfALongRawText)
{
	// 329 characters of raw text shrink to the 27 of the display text. A buffer sized for the
	// result alone would be too small for the step in between.
	cmdline("U-Boot:1.4.2 " + std::string(300, 'a') + " 31/01/2020 b 10:15:00)");
	factory("hw_version=QEV2-B3\n");
	char text[VERSION_BOOT_RAW_SIZE];
	ASSERT_EQ(version_get_boot_str(text, sizeof(text)), 0);
	EXPECT_STREQ(text, "1.4.2 (2020-01-31 10:15:00)");
	EXPECT_EQ(libversion::boot_text(), "1.4.2 (2020-01-31 10:15:00)");
}

TEST_F(Cpp, ParseSoftwareAndBoot)
{
	const std::optional<version_info> sw =
		libversion::parse_software("1.2.3rc1 build 45[a1b2c3] (2020-01-31 12:00:00)");
	ASSERT_TRUE(sw);
	EXPECT_STREQ(sw->minor_str, "3rc1");
	EXPECT_EQ(sw->build, 45);

	// The status is set to failed beforehand, so the ok checked below must come from the call.
	status told = status::failed;
	const std::optional<version_boot> display =
		libversion::parse_boot("1.4.2 (2020-01-31 10:15:00)", libversion::boot_form::display, &told);
	ASSERT_TRUE(display);
	EXPECT_STREQ(display->time, "10:15:00");
	EXPECT_EQ(told, status::ok);
	const std::optional<version_boot> raw =
		libversion::parse_boot(" 1.4.2 a 31/01/2020 b 10:15:00)", libversion::boot_form::raw);
	ASSERT_TRUE(raw);
	// Parsing keeps the date as it is written: the raw form is not turned into year-month-day
	// here.
	EXPECT_STREQ(raw->date, "31/01/2020");

	status why = status::ok;
	// "--" stands for a board without a boot version. It gives no value, but it is no failure
	// either, and it leaves no record.
	EXPECT_FALSE(libversion::parse_boot("--", libversion::boot_form::display, &why));
	EXPECT_EQ(why, status::not_applicable);
	EXPECT_EQ(records(), Strings{});
}

TEST_F(Cpp, ParseFailuresAreEmptyWithTheLibrarysRecord)
{
	// Without the bracketed revision the scan stops after hw, major, minor and build, which is 4
	// of the 7 fields. The boot text below yields 1 of 3.
	EXPECT_FALSE(libversion::parse_software("1.2.3 build 45 (2020-01-31 12:00:00)"));
	status why = status::ok;
	EXPECT_FALSE(libversion::parse_boot("1.4.2", libversion::boot_form::display, &why));
	EXPECT_EQ(why, status::failed);
	EXPECT_EQ(records(), (Strings{record("version_parse_sw_str", "IS_NE check failed: 7 (7 != 4) !!!"),
				      record("version_parse_boot_str", "IS_NE check failed: 3 (3 != 1) !!!")}));
	// A text with a NUL in it is not cut there: it is refused.
	using namespace std::string_literals;
	// The s suffix keeps the NUL and "junk" in the string. The part before the NUL would parse on
	// its own, so the empty result shows the refusal, and the count of records stays at the two
	// from above.
	EXPECT_FALSE(libversion::parse_software("1.2.3 build 45[a1] (2020-01-31 12:00:00)\0junk"s));
	EXPECT_EQ(records().size(), 2u);
}

TEST(CppOrder, OperatorsFollowTheOneOrdering)
{
	// The result is dereferenced unchecked, so each text used here must be one that parses.
	auto sw = [](const char *text) { return *libversion::parse_software(text); };
	const version_info old = sw("4.2.7 build 1534[3fa2c91] (2019-06-21 14:05:09)");
	// Version and build are those of old, revision and date are not. They compare equal, so
	// equality here does not mean identical records.
	const version_info same = sw("4.2.7 build 1534[ffff] (2024-01-01 00:00:00)");
	// The text minor 7b sorts between the numbers 7 and 10. Compared as plain text, "10" would
	// come before "7b".
	const version_info text_minor = sw("4.2.7b build 1[a] (2020-01-01 00:00:00)");
	const version_info newer = sw("4.2.10 build 1[a] (2020-01-01 00:00:00)");
	EXPECT_TRUE(old == same);
	EXPECT_TRUE(old < text_minor && text_minor < newer);
	EXPECT_TRUE(newer >= old && old <= same && newer != old && newer > text_minor);
	// Each operator on a pair that is less, the same and greater.
	struct pair_case {
		// References to the records above, which outlive the loop. The flags follow in the order
		// ==, !=, <, <=, > and >=.
		const version_info &a, &b;
		bool eq, ne, lt, le, gt, ge;
	};
	for (const pair_case &c : {pair_case{old, newer, false, true, true, true, false, false},
				   pair_case{old, same, true, false, false, true, false, true},
				   pair_case{newer, old, false, true, false, false, true, true}}) {
		EXPECT_EQ(c.a == c.b, c.eq);
		EXPECT_EQ(c.a != c.b, c.ne);
		EXPECT_EQ(c.a < c.b, c.lt);
		EXPECT_EQ(c.a <= c.b, c.le);
		EXPECT_EQ(c.a > c.b, c.gt);
		EXPECT_EQ(c.a >= c.b, c.ge);
	}
	EXPECT_TRUE((old <=> same) == 0 && (newer <=> old) > 0);
	// Starts out of order, so std::sort, which uses operator<, has to move elements to reach 7,
	// 7b, 10.
	std::vector<version_info> builds{newer, old, text_minor};
	std::sort(builds.begin(), builds.end());
	EXPECT_EQ(builds[0].minor, 7);
	EXPECT_STREQ(builds[1].minor_str, "7b");
	EXPECT_EQ(builds[2].minor, 10);
}
