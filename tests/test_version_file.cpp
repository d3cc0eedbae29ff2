// The version file, its cache, the branch parser and the log record format.
#include <limits.h>

#include "harness.h"

using harness::record;
using Strings = std::vector<std::string>;

namespace {

// Sets the bytes of the whole record to one non-zero value, so a field the library leaves
// unwritten can't pass for a plausible zero. With 0xA5 an untouched 32-bit number reads as
// 0xA5A5A5A5, and an untouched text field has no terminator.
version_info filled_with(unsigned char byte)
{
	version_info info;
	memset(&info, byte, sizeof(info));
	return info;
}

// Compares the raw object, so a write to a field the test doesn't name, or behind a text's
// terminator, counts as a difference too. Both records must come from the same fill for this to
// mean anything.
bool same_bytes(const version_info &a, const version_info &b)
{
	return memcmp(&a, &b, sizeof(a)) == 0;
}

// The logged text quotes the failing call with its arguments, so the expectation has to match it
// character for character, the escaped quotes included. It is shared by the tests in which the
// date doesn't convert.
const std::string date_conversion_failed = record(
	"version_file_parse",
	"version_change_date_format_from_firmware(\"%d/%m/%Y\", version.date, sizeof(version.date)) failed");

} // namespace

// ---- loading /etc/version ----------------------------------------------

class VersionFile : public Device {};

TEST_F(VersionFile, ExampleLineLoadsEveryField)
{
	version_file(harness::example_version_line);
	// Starting from garbage proves that the load writes minor_is_str itself: its expected value is
	// 0, which a zeroed record would show anyway.
	version_info info = filled_with(0xA5);
	ASSERT_EQ(version_get(&info), 0);
	EXPECT_EQ(info.hw, 4);
	EXPECT_EQ(info.major, 2);
	EXPECT_EQ(info.minor_is_str, 0);
	EXPECT_EQ(info.minor, 7);
	EXPECT_EQ(info.build, 1534);
	EXPECT_STREQ(info.revision, "3fa2c91");
	EXPECT_STREQ(info.time, "14:05:09");
	EXPECT_STREQ(info.date, "2019-06-21");
	EXPECT_EQ(records(), Strings{});
}

TEST_F(VersionFile, FieldsOnFiveLinesLoadTheSame)
{
	// Any white space separates the fields, so line ends do as well as blanks. The date is the one
	// field stored in another form than it is read: 21/06/2019 becomes 2019-06-21.
	version_file("4.2.7\n1534\n3fa2c91\n14:05:09\n21/06/2019\n");
	version_info info{};
	ASSERT_EQ(version_get(&info), 0);
	EXPECT_EQ(info.minor, 7);
	EXPECT_EQ(info.build, 1534);
	EXPECT_STREQ(info.revision, "3fa2c91");
	EXPECT_STREQ(info.time, "14:05:09");
	EXPECT_STREQ(info.date, "2019-06-21");
}

TEST_F(VersionFile, OneDigitDayAndMonthAreWidened)
{
	// Both numbers are below 13, so this line also pins their order: 5/3/2021 is the fifth of
	// March, and a swap would give 2021-05-03 without failing.
	version_file("1.0.0 1 ab 00:00:00 5/3/2021");
	version_info info{};
	ASSERT_EQ(version_get(&info), 0);
	EXPECT_STREQ(info.date, "2021-03-05");
}

// The build is read as a number, and the revision starts where it ends.
struct build_case {
	const char *name;
	const char *line;
	int32_t build;
	const char *revision;
};

class BuildField : public Device, public ::testing::WithParamInterface<build_case> {};

// The time and date are checked as well because they show whether the fields behind the build kept
// their places. In "4.2.7 abc123 ..." the number takes nothing, so abc123 is still there for the
// revision and the build stays 0. In "1534abc" the number ends at the 'a' and the rest is the next
// field, though no blank stands between them.
TEST_P(BuildField, RevisionStartsWhereTheNumberEnds)
{
	version_file(GetParam().line);
	version_info info{};
	ASSERT_EQ(version_get(&info), 0);
	EXPECT_EQ(info.build, GetParam().build);
	EXPECT_STREQ(info.revision, GetParam().revision);
	EXPECT_STREQ(info.time, "14:05:09");
	EXPECT_STREQ(info.date, "2019-06-21");
}

INSTANTIATE_TEST_SUITE_P(
	Table, BuildField,
	::testing::Values(build_case{"NoNumberLeavesZeroAndShiftsTheRest", "4.2.7 abc123 14:05:09 21/06/2019", 0, "abc123"},
			  build_case{"LettersBehindTheDigitsGoToTheRevision", "4.2.7 1534abc 14:05:09 21/06/2019", 1534, "abc"}),
	case_name());

TEST_F(VersionFile, LongBranchFieldIsCutAndTheRestIsTheBuild)
{
	// "4.2." and 27 letters make 31 characters, the width of the branch field. The scan stops
	// there in the middle of the word, so the 42 that follows directly is taken as the build and
	// the revision still lands in its place.
	version_file("4.2." + std::string(27, 'a') + "42 3fa2c91 14:05:09 21/06/2019");
	version_info info{};
	ASSERT_EQ(version_get(&info), 0);
	EXPECT_STREQ(info.minor_str, std::string(27, 'a').c_str());
	EXPECT_EQ(info.build, 42);
	EXPECT_STREQ(info.revision, "3fa2c91");
}

// The text fields at their widths: what fits is kept whole, with every
// other field intact; a revision or time one longer spills into the next
// field and the date then does not convert.
struct width_case {
	const char *name;
	std::string revision, time, date;
	// What the load must give for the two fields whose length varies, kept apart from the input so
	// that a case can state both.
	std::string loaded_revision, loaded_time; // the date loads as 2019-06-21
};

class FieldWidths : public Device, public ::testing::WithParamInterface<width_case> {};

TEST_P(FieldWidths, FieldsThatFitLoadWholeBesideTheOthers)
{
	const width_case &c = GetParam();
	version_file("4.2.7 1534 " + c.revision + " " + c.time + " " + c.date + "\n");
	version_info info{};
	ASSERT_EQ(version_get(&info), 0);
	EXPECT_EQ(info.hw, 4);
	EXPECT_EQ(info.build, 1534);
	EXPECT_EQ(info.minor_is_str, 0);
	EXPECT_EQ(info.minor, 7);
	EXPECT_EQ(std::string(info.revision), c.loaded_revision);
	EXPECT_EQ(std::string(info.time), c.loaded_time);
	EXPECT_STREQ(info.date, "2019-06-21");
	char text[64];
	// The getters are asked after version_get, so they must return the same texts as the caller's
	// copy holds. The buffer of 64 leaves room for the widest field here, 31 characters and the
	// terminator.
	ASSERT_EQ(version_get_revision_str(text, sizeof(text)), 0);
	EXPECT_EQ(std::string(text), c.loaded_revision);
	ASSERT_EQ(version_get_time(text, sizeof(text)), 0);
	EXPECT_EQ(std::string(text), c.loaded_time);
}

// 10 characters of date and 21 of filler give exactly 31. The conversion is done once the year is
// read, so the letters behind it don't make it fail.
const std::string date_of_31 = "21/06/2019" + std::string(21, 'd');
// A date that is too long is harmless where a long revision or time is not: it is the last field,
// so the characters left unread have no field to spill into. The table therefore goes beyond the
// width for the date alone.
INSTANTIATE_TEST_SUITE_P(
	Table, FieldWidths,
	::testing::Values(
		width_case{"RevisionOfItsWidth", std::string(15, 'a'), "14:05:09", "21/06/2019", std::string(15, 'a'), "14:05:09"},
		width_case{"TimeOfItsWidth", "3fa2c91", std::string(31, 't'), "21/06/2019", "3fa2c91", std::string(31, 't')},
		width_case{"DateOfItsWidth", "3fa2c91", "14:05:09", date_of_31, "3fa2c91", "14:05:09"},
		width_case{"DateOneLongerIsReadToItsWidth", "3fa2c91", "14:05:09", date_of_31 + "d", "3fa2c91", "14:05:09"},
		width_case{"DateFarLonger", "3fa2c91", "14:05:09", date_of_31 + std::string(100, 'd'), "3fa2c91", "14:05:09"}),
	case_name());

// What stands at /etc/version: a regular file of the content, nothing, or
// something that is not a regular file, which is refused as a file that
// cannot be opened is, at once, whatever it would give.
enum class standing { file, nothing, fifo, fifo_without_writer, directory };

struct bad_file {
	const char *name;
	const char *content;
	// True when the line gets past the branch and fails at the date, which is the failure that
	// leaves a record. A file that can't be used, or a bad branch, fails without one.
	bool logs_conversion;
	// The default lets the cases that differ only in their content leave this out.
	standing as = standing::file;
};

class VersionFileFails : public Device, public ::testing::WithParamInterface<bad_file> {};

// Covers the whole contract of a failed load: -1, the caller's record unchanged to the byte, a log
// record only for the date, and the file closed again.
TEST_P(VersionFileFails, LoadFailsWithItsRecordAndLeavesTheCallersRecord)
{
	switch (GetParam().as) {
	case standing::file: version_file(GetParam().content); break;
	case standing::nothing: break;
	case standing::fifo: fifo("/etc/version", GetParam().content); break;
	case standing::fifo_without_writer: fifo_without_writer("/etc/version"); break;
	case standing::directory: make_directory("/etc/version"); break;
	}
	// A recognisable fill rather than zeros, so that even clearing the caller's record on failure
	// would be noticed.
	const version_info before = filled_with(0x5A);
	version_info info = before;
	EXPECT_EQ(version_get(&info), -1);
	EXPECT_TRUE(same_bytes(info, before));
	EXPECT_EQ(records(), GetParam().logs_conversion ? Strings{date_conversion_failed} : Strings{});
	// The open is counted even when it fails, so a missing file gives one open and no close. In
	// the other cases the open succeeds, a directory or FIFO included, and the descriptor must be
	// given back although nothing is loaded from it.
	EXPECT_EQ(device_root_opens("/etc/version"), 1u);
	EXPECT_EQ(device_root_closes("/etc/version"), GetParam().as == standing::nothing ? 0u : 1u);
}

// The cases that are too long fail through a shift. Of 0123456789abcdef the revision takes 15
// characters, the 'f' becomes the time, and 14:05:09 arrives as the date and doesn't convert. With
// four fields the date lands in the time and the date stays empty, which fails the conversion as
// well. 2019-06-21 fails because "%d" takes 20 and a '/' must follow.
INSTANTIATE_TEST_SUITE_P(
	Table, VersionFileFails,
	::testing::Values(bad_file{"Missing", "", false, standing::nothing}, bad_file{"Empty", "", false},
			  // a writer is there and the line whole: a FIFO is still no version file
			  bad_file{"FifoOfTheExampleLine", harness::example_version_line, false, standing::fifo},
			  bad_file{"FifoWithoutAWriter", "", false, standing::fifo_without_writer},
			  bad_file{"Directory", "", false, standing::directory},
			  bad_file{"WhiteSpaceOnly", " \n\t\n", false},
			  bad_file{"BranchWithoutMinor", "4.2 1534 3fa2c91 14:05:09 21/06/2019", false},
			  bad_file{"BranchNotNumeric", "x.y.z 1534 3fa2c91 14:05:09 21/06/2019", false},
			  bad_file{"DateAlreadyIso", "4.2.7 1534 3fa2c91 14:05:09 2019-06-21", true},
			  bad_file{"FourFieldsEndingInTheDate", "4.2.7 1534 3fa2c91 21/06/2019", true},
			  bad_file{"NoDate", "4.2.7 1534 3fa2c91 14:05:09", true},
			  bad_file{"RevisionOneLonger", "4.2.7 1534 0123456789abcdef 14:05:09 21/06/2019", true},
			  bad_file{"RevisionFarLonger", "4.2.7 1534 0123456789abcdef0123456789 14:05:09 21/06/2019", true},
			  bad_file{"TimeOneLonger", "4.2.7 1534 3fa2c91 14:05:09000000000000000000000009 21/06/2019", true},
			  bad_file{"TimeFarLonger", "4.2.7 1534 3fa2c91 14:05:09.000000000000000000000000000000000000009 21/06/2019", true}),
	case_name());

TEST_F(VersionFile, EveryFormatCompositionThatFailsFailsTheLoadSilently)
{
	version_file(harness::example_version_line);
	// The load composes three formats and the branch parser one.
	for (int call = 1; call <= 4; call++) {
		// Picks which composition of the next load fails, so the four rounds reach each of the
		// four once. Adding a composition to the load means raising the loop's limit with it.
		harness::fail_snprintf_call(call);
		EXPECT_EQ(version_get_revision(), -1) << "composition " << call;
		// The count runs on over the rounds: after round 3 there have been three loads and three
		// closes. A path that returned without closing would fall behind here.
		EXPECT_EQ(device_root_closes("/etc/version"), unsigned(call)) << "composition " << call;
	}
	EXPECT_EQ(records(), Strings{});
	// The same file now loads, so none of the four failures was remembered as a result.
	EXPECT_EQ(version_get_revision(), 0);
}

// ---- the cache ------------------------------------------------------------

TEST_F(VersionFile, FileIsReadOnceAndNeverAgain)
{
	version_file(harness::example_version_line);
	ASSERT_EQ(version_get_revision(), 0);
	// The new content differs in each field, so a second read would show at once: hw would be 9
	// instead of 4.
	version_file("9.9.9 9 99 09:09:09 09/09/2009");
	version_info info{};
	ASSERT_EQ(version_get(&info), 0);
	EXPECT_EQ(info.hw, 4);
	remove("/etc/version");
	EXPECT_EQ(version_get_revision(), 0);
	// One open for three calls, the last of them made when the file was already gone.
	EXPECT_EQ(device_root_opens("/etc/version"), 1u);
}

TEST_F(VersionFile, FailedLoadIsRepeatedUntilTheFileIsThere)
{
	EXPECT_EQ(version_get_revision(), -1);
	EXPECT_EQ(version_get_revision(), -1);
	version_file(harness::example_version_line);
	EXPECT_EQ(version_get_revision(), 0);
	// Three calls and three opens: only a successful load is kept. The two that found no file also
	// left no record.
	EXPECT_EQ(device_root_opens("/etc/version"), 3u);
	EXPECT_EQ(records(), Strings{});
}

TEST_F(VersionFile, FailedDateConversionIsRepeatedFromTheStart)
{
	version_file("4.2.7 1534 3fa2c91 14:05:09 2019-06-21");
	EXPECT_EQ(version_get_revision(), -1);
	version_file(harness::example_version_line);
	version_info info{};
	ASSERT_EQ(version_get(&info), 0);
	EXPECT_STREQ(info.date, "2019-06-21");
	// One record for two attempts: the first logs its failed conversion, the second finds a good
	// file and adds nothing.
	EXPECT_EQ(records(), Strings{date_conversion_failed});
}

// Each attempt starts from an empty record: the build number of the first
// file must not show in the second, which has none.
TEST_F(VersionFile, FieldsOfAFailedLoadNeverShowInALaterOne)
{
	// The date is in the wrong form and is converted last, so by the time this load fails, 77 has
	// already been read as the build.
	version_file("1.1.1 77 abc 10:00:00 2024-01-02");
	EXPECT_EQ(version_get_revision(), -1);
	// "abc" is no number, so the scan stores nothing for the build, and a 77 left over from the
	// first attempt would survive. The date reads as day 1, month 2.
	version_file("5.0.0 abc 10:00:00 01/02/2024");
	version_info info = filled_with(0x5A);
	ASSERT_EQ(version_get(&info), 0);
	EXPECT_EQ(info.hw, 5);
	EXPECT_EQ(info.build, 0);
	EXPECT_STREQ(info.revision, "abc");
	EXPECT_STREQ(info.date, "2024-02-01");
	EXPECT_STREQ(info.time, "10:00:00");
}

TEST_F(VersionFile, NullRecordIsLoggedAndTheFileNotOpened)
{
	version_file(harness::example_version_line);
	EXPECT_EQ(version_get(nullptr), -1);
	EXPECT_EQ(records(), Strings{record("version_get", "PTR_IS_NULL: version_info")});
	// The pointer is checked before the load, so a bad call costs no file access.
	EXPECT_EQ(device_root_opens("/etc/version"), 0u);
}

// ---- the branch parser ----------------------------------------------------

struct branch_case {
	const char *name;
	std::string branch;
	int hw, major;
	// Says which of the next two is compared; the other is only a filler in the table.
	int minor_is_str;
	int minor;             // when minor_is_str is 0
	std::string minor_str; // when it is 1
};

class Branch : public Device, public ::testing::WithParamInterface<branch_case> {};

TEST_P(Branch, ParsesIntoHwMajorAndMinor)
{
	const branch_case &c = GetParam();
	version_info info{};
	ASSERT_EQ(version_get_branch(c.branch.c_str(), &info), 0);
	EXPECT_EQ(info.hw, c.hw);
	EXPECT_EQ(info.major, c.major);
	EXPECT_EQ(info.minor_is_str, c.minor_is_str);
	if (c.minor_is_str)
		EXPECT_EQ(info.minor_str, c.minor_str);
	else
		EXPECT_EQ(info.minor, c.minor);
	EXPECT_EQ(records(), Strings{});
}

// A single character that isn't a digit makes the whole minor a text, so "7b" isn't split into 7
// and a rest, and "-1" is a text although hw and major accept a sign. A minor made of digits stays
// a number however large it is, and saturates. Called directly, the parser keeps 63 characters of
// a text minor, more than the 27 that the version file's branch field leaves room for behind
// "4.2.".
INSTANTIATE_TEST_SUITE_P(
	Table, Branch,
	::testing::Values(branch_case{"Numeric", "4.2.7", 4, 2, 0, 7, ""},
			  branch_case{"LeadingZerosAreLost", "4.2.007", 4, 2, 0, 7, ""},
			  branch_case{"DigitThenLetter", "4.2.7b", 4, 2, 1, 0, "7b"},
			  branch_case{"Letters", "4.2.rc1", 4, 2, 1, 0, "rc1"},
			  branch_case{"SignIsNoDigit", "4.2.-1", 4, 2, 1, 0, "-1"},
			  branch_case{"FurtherWordIgnored", "4.2.7 beta", 4, 2, 0, 7, ""},
			  branch_case{"LeadingBlank", " 4.2.7", 4, 2, 0, 7, ""},
			  branch_case{"LongMinorKeepsSixtyThree", "1.2." + std::string(70, 'x'), 1, 2, 1,
				      0, std::string(63, 'x')},
			  branch_case{"MinorBeyondIntSaturates", "1.2.99999999999999999999", 1, 2, 0,
				      INT_MAX, ""},
			  branch_case{"MinorJustBelowTheTop", "1.2.2147483646", 1, 2, 0, INT_MAX - 1, ""},
			  branch_case{"MinorAtTheTop", "1.2.2147483647", 1, 2, 0, INT_MAX, ""},
			  branch_case{"MinorOneAboveTheTop", "1.2.2147483648", 1, 2, 0, INT_MAX, ""}),
	case_name());

// ---- numbers beyond int --------------------------------------------------
//
// A number beyond int is stored as the device's 32-bit glibc stores it,
// saturated, never wrapped as a 64-bit long would be: the same on the host
// as on the device, wherever the number stands.

struct saturation_case {
	const char *name;
	std::string number;
	int32_t stored;
};

class Saturation : public Device, public ::testing::WithParamInterface<saturation_case> {};

TEST_P(Saturation, InTheVersionFilesBuild)
{
	const saturation_case &c = GetParam();
	version_file("4.2.7 " + c.number + " 3fa2c91 14:05:09 21/06/2019\n");
	version_info info{};
	ASSERT_EQ(version_get(&info), 0);
	EXPECT_EQ(info.build, c.stored);
	EXPECT_STREQ(info.revision, "3fa2c91");
	EXPECT_STREQ(info.date, "2019-06-21");
}

TEST_P(Saturation, InTheBranch)
{
	const saturation_case &c = GetParam();
	version_info info{};
	// The number stands in both places so that each is saturated on its own; the plain 7 behind
	// them shows that the scan went on to the right place.
	ASSERT_EQ(version_get_branch((c.number + "." + c.number + ".7").c_str(), &info), 0);
	EXPECT_EQ(info.hw, c.stored);
	EXPECT_EQ(info.major, c.stored);
	EXPECT_EQ(info.minor, 7);
}

TEST_P(Saturation, InTheSoftwareText)
{
	const saturation_case &c = GetParam();
	// The software text's shape is HW.MAJOR.MINOR build BUILD[REVISION] (DATE TIME), here with the
	// number in three of its fields.
	const std::string text = c.number + "." + c.number + ".7 build " + c.number + "[a1] (d t)";
	version_info info{};
	ASSERT_EQ(version_parse_sw_str(text.c_str(), &info), 0);
	EXPECT_EQ(info.hw, c.stored);
	EXPECT_EQ(info.major, c.stored);
	EXPECT_EQ(info.minor, 7);
	EXPECT_EQ(info.build, c.stored);
	EXPECT_STREQ(info.revision, "a1");
}

// What a scan that fails stored before it failed is what the device
// stores too: hw alone, hw and major, or the build before a bad revision.
TEST_P(Saturation, InABranchThatFailsAfterTheFirstNumber)
{
	const saturation_case &c = GetParam();
	version_info info{};
	// The scan stores hw and then stops at the 'x', so major keeps the 0 it was given above. The
	// stored number must be saturated even though the call returns -1.
	ASSERT_EQ(version_get_branch((c.number + ".x.7").c_str(), &info), -1);
	EXPECT_EQ(info.hw, c.stored);
	EXPECT_EQ(info.major, 0);
}

TEST_P(Saturation, InABranchThatFailsAfterTheSecondNumber)
{
	const saturation_case &c = GetParam();
	version_info info{};
	// Both numbers are stored before the missing minor makes the call fail.
	ASSERT_EQ(version_get_branch((c.number + "." + c.number).c_str(), &info), -1);
	EXPECT_EQ(info.hw, c.stored);
	EXPECT_EQ(info.major, c.stored);
}

// Software texts that fail after one number, two, the minor or the build,
// N standing for the number: the fields the scan got to hold it.
TEST_P(Saturation, InASoftwareTextThatFails)
{
	const saturation_case &c = GetParam();
	struct failing {
		const char *shape;
		bool hw, major, build;
	};
	// Each shape stops one step later than the last, or at another point of the same step. In the
	// final one the build is read, and the 'x' where '[' must stand ends the scan, so all three
	// numbers are expected.
	for (const failing f : {failing{"N.x.7 build 1[a1] (d t)", true, false, false}, failing{"N.N.", true, true, false},
				failing{"N.N.7", true, true, false}, failing{"N.N.7 build Nx[a1] (d t)", true, true, true}}) {
		SCOPED_TRACE(f.shape);
		std::string text;
		// Puts the case's number in place of each capital N: for 2147483648, "N.N." becomes
		// "2147483648.2147483648.".
		for (const char *at = f.shape; *at; at++)
			text += *at == 'N' ? c.number : std::string(1, *at);
		version_info info{};
		ASSERT_EQ(version_parse_sw_str(text.c_str(), &info), -1);
		// A field the scan didn't reach must still be the 0 from the empty record.
		EXPECT_EQ(info.hw, f.hw ? c.stored : 0);
		EXPECT_EQ(info.major, f.major ? c.stored : 0);
		EXPECT_EQ(info.build, f.build ? c.stored : 0);
	}
}

// 63 characters is the longest text minor that is kept whole, so the build stands as far back as
// it can behind such a minor. Its number is too big for 32 bits and must still be found there and
// saturated.
TEST_F(Device, SaturationFindsTheBuildBehindALongMinor)
{
	version_info info{};
	const std::string text = "1.2." + std::string(63, 'x') + " build 99999999999[a1] (d t)";
	ASSERT_EQ(version_parse_sw_str(text.c_str(), &info), 0);
	EXPECT_EQ(info.build, INT32_MAX);
}

// The values sit on both sides of each limit, and the far ones are chosen so that wrapping would
// show: 4294967296 is 2 to the power of 32 and would wrap to 0, and 99999999999 to 1215752191,
// which looks like a real number. The last case has 44 digits but a small value, so judging by the
// count of digits would be wrong.
INSTANTIATE_TEST_SUITE_P(
	Table, Saturation,
	::testing::Values(saturation_case{"JustBelowTheTop", "2147483646", INT32_MAX - 1},
			  saturation_case{"TopStaysAsItIs", "2147483647", INT32_MAX},
			  saturation_case{"OneAboveTheTop", "2147483648", INT32_MAX},
			  saturation_case{"FarAboveTheTop", "99999999999", INT32_MAX},
			  saturation_case{"BeyondSixtyFourBits", "999999999999999999999999", INT32_MAX},
			  saturation_case{"WithAPlusSign", "+4294967296", INT32_MAX},
			  saturation_case{"JustAboveTheBottom", "-2147483647", INT32_MIN + 1},
			  saturation_case{"BottomStaysAsItIs", "-2147483648", INT32_MIN},
			  saturation_case{"OneBelowTheBottom", "-2147483649", INT32_MIN},
			  saturation_case{"FarBelowTheBottom", "-99999999999", INT32_MIN},
			  saturation_case{"LeadingZerosDoNotCount", std::string(40, '0') + "1534", 1534}),
	case_name());

// A caller's record that held a text minor: a numeric one clears the flag.
TEST_F(Device, BranchOnAReusedRecordSetsTheFlagAnew)
{
	version_info info{};
	ASSERT_EQ(version_get_branch("4.2.7b", &info), 0);
	ASSERT_EQ(info.minor_is_str, 1);
	ASSERT_EQ(version_get_branch("4.2.8", &info), 0);
	EXPECT_EQ(info.minor_is_str, 0);
	EXPECT_EQ(info.minor, 8);
	// The flag is assigned, whatever it held before, and not merely switched back from 1.
	info.minor_is_str = 5;
	ASSERT_EQ(version_get_branch("4.2.9", &info), 0);
	EXPECT_EQ(info.minor_is_str, 0);
}

// The fields that don't belong to the version number are given values beforehand, so any write to
// them, even a clearing one, would show.
TEST_F(Device, BranchWritesOnlyTheVersionNumber)
{
	version_info info = filled_with(0);
	info.build = 99;
	strcpy(info.revision, "abc");
	strcpy(info.date, "d");
	strcpy(info.time, "t");
	ASSERT_EQ(version_get_branch("1.2.3", &info), 0);
	EXPECT_EQ(info.build, 99);
	EXPECT_STREQ(info.revision, "abc");
	EXPECT_STREQ(info.date, "d");
	EXPECT_STREQ(info.time, "t");
}

// A third part must be there and not empty, so "4.2." fails like "4.2", and "a.b.c" fails at its
// first part. A text that doesn't parse isn't logged, unlike a null pointer.
TEST_F(Device, BranchWithoutThreePartsFailsSilently)
{
	for (const char *branch : {"4.2", "4.2.", "", "4", "a.b.c"}) {
		version_info info{};
		EXPECT_EQ(version_get_branch(branch, &info), -1) << branch;
	}
	EXPECT_EQ(records(), Strings{});
}

// Each call logs one record, for the first null it meets: with both null only the branch is named.
TEST_F(Device, BranchNullPointersAreLoggedInParameterOrder)
{
	version_info info{};
	EXPECT_EQ(version_get_branch(nullptr, &info), -1);
	EXPECT_EQ(version_get_branch("1.2.3", nullptr), -1);
	EXPECT_EQ(version_get_branch(nullptr, nullptr), -1);
	EXPECT_EQ(records(), (Strings{record("version_get_branch", "PTR_IS_NULL: branch"),
				      record("version_get_branch", "PTR_IS_NULL: version_info"),
				      record("version_get_branch", "PTR_IS_NULL: branch")}));
}

// The format is composed before anything is scanned, so this failure leaves the record untouched,
// whereas a scan that fails midway has already stored its first numbers.
TEST_F(Device, BranchCompositionThatFailsLeavesTheRecord)
{
	const version_info before = filled_with(0x11);
	version_info info = before;
	harness::fail_snprintf_call(1);
	EXPECT_EQ(version_get_branch("1.2.3", &info), -1);
	EXPECT_TRUE(same_bytes(info, before));
	EXPECT_EQ(records(), Strings{});
}

// ---- the log record -------------------------------------------------------

TEST_F(Device, RecordShowsNameAndSignWidenedPidPrintedUnsigned)
{
	// The id is widened with its sign to 64 bits and printed unsigned, so -1 shows as
	// 18446744073709551615. The second name and id must appear in the second record, so neither
	// may be kept from the first.
	harness::set_process("prog", -1);
	EXPECT_EQ(version_get(nullptr), -1);
	harness::set_process("other", 77);
	EXPECT_EQ(version_get(nullptr), -1);
	EXPECT_EQ(records(),
		  (Strings{"<prog(18446744073709551615):version_get:N> PTR_IS_NULL: version_info",
			   "<other(77):version_get:N> PTR_IS_NULL: version_info"}));
}

// Every record asks the helper for the name, then the id, then is written;
// the library leaves the log's identity to the process (no openlog).
TEST_F(Device, EveryRecordAsksNameThenPidAndNeverOpensTheLog)
{
	char text[16];
	EXPECT_EQ(version_get(nullptr), -1);
	EXPECT_EQ(version_get_boot_str(text, sizeof(text)), -1); // two records
	version_file("4.2.7 1534 3fa2c91 14:05:09 2019-06-21");
	// On failure the result is an empty text and not a null pointer, so it can be indexed here.
	EXPECT_EQ(version_get_str_static()[0], '\0'); // two records
	EXPECT_EQ(records().size(), 5u);
	// One "nps" for each of the 1 + 2 + 2 records: name, process id, then the write.
	EXPECT_EQ(harness::helper_calls(), "npsnpsnpsnpsnps");
	EXPECT_EQ(harness::openlog_calls(), 0);
}
