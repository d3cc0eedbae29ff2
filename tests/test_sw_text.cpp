// The software version text: printing, parsing and the installed software's text.
#include "harness.h"

using harness::record;
using Strings = std::vector<std::string>;

namespace {

version_info example_record()
{
	// The braces zero the whole record, so minor_is_str is 0 and the number 3 is the minor in use.
	version_info info{};
	info.hw = 1;
	info.major = 2;
	info.minor = 3;
	info.build = 45;
	strcpy(info.revision, "a1b2c3");
	strcpy(info.date, "2020-01-31");
	strcpy(info.time, "12:00:00");
	return info;
}

constexpr char example_full[] = "1.2.3 build 45[a1b2c3] (2020-01-31 12:00:00)";
// This form can be printed but not parsed back: the parser insists on the revision and stops after
// 4 of its 7 fields.
constexpr char example_short[] = "1.2.3 build 45 (2020-01-31 12:00:00)";

// A print that succeeds leaves every byte behind its terminator as it was.
std::string stringized(const version_info &info, int without_revision, int *rc = nullptr)
{
	// Large enough for the longest text printed through this helper, the 185 characters of the
	// record filled with 'x'.
	char text[256];
	memset(text, 'z', sizeof(text));
	const int result = version_stringize_sw(text, sizeof(text), &info, without_revision);
	if (rc)
		*rc = result;
	// strnlen keeps the search within the array should a terminator be missing.
	const size_t end = strnlen(text, sizeof(text));
	// Only a successful print promises to leave the rest alone. The second condition keeps the
	// lengths below from wrapping around when no byte is left behind the terminator.
	if (result == 0 && end + 1 < sizeof(text)) {
		EXPECT_EQ(std::string(text + end + 1, sizeof(text) - end - 1), std::string(sizeof(text) - end - 1, 'z'));
	}
	return text;
}

} // namespace

// ---- printing ---------------------------------------------------------------

TEST_F(Device, StringizeExampleWithAndWithoutRevision)
{
	// Neither 0 nor -1, so a result that was not handed over is noticed.
	int rc = -2;
	EXPECT_EQ(stringized(example_record(), 0, &rc), example_full);
	EXPECT_EQ(rc, 0);
	EXPECT_EQ(stringized(example_record(), 1, &rc), example_short);
	EXPECT_EQ(rc, 0);
	// Any non-zero value drops the revision, not just 1.
	EXPECT_EQ(stringized(example_record(), -7), example_short);
	EXPECT_EQ(records(), Strings{});
}

TEST_F(Device, StringizeTextMinorAsStored)
{
	version_info info = example_record();
	// The number 3 set by example_record does not matter once the flag is set: the text is printed
	// in its place.
	info.minor_is_str = 1;
	strcpy(info.minor_str, "3rc1");
	EXPECT_EQ(stringized(info, 0), "1.2.3rc1 build 45[a1b2c3] (2020-01-31 12:00:00)");
}

// One field at a time lacks its terminator: that one is cut to its field,
// the others print as they are; any non-zero flag makes the minor text.
struct unterminated_sw {
	const char *name;
	int32_t minor_is_str;
	// Picks the field to fill. A null pointer means that the case spoils no field beyond the minor
	// text.
	char *(*field)(version_info &);
	size_t size;
	std::string expected;
	char fill = 'x';
};

class StringizeSwUnterminated : public Device, public ::testing::WithParamInterface<unterminated_sw> {};

TEST_P(StringizeSwUnterminated, CutsThatFieldAlone)
{
	const unterminated_sw &c = GetParam();
	version_info info = example_record();
	// Done in every case, so that a numeric minor is also tested beside a minor text without a
	// terminator, which must then not be read.
	memset(info.minor_str, 'x', sizeof(info.minor_str));
	if (c.minor_is_str == 0)
		info.minor = 3;
	else
		strcpy(info.minor_str, "3rc1");
	info.minor_is_str = c.minor_is_str;
	// Has to come after the strcpy above: in the cases for the minor it overwrites the terminated
	// "3rc1" again.
	if (c.field)
		memset(c.field(info), c.fill, c.size);
	EXPECT_EQ(stringized(info, 0), c.expected);
}

// Each expected length is the size of the field less one: 63 for the minor, 15 for the revision,
// 31 for date and time. The flags 2 and -1 select the minor text just as 1 does. The last case
// uses control bytes to show that they pass through the print unchanged.
INSTANTIATE_TEST_SUITE_P(
	Table, StringizeSwUnterminated,
	::testing::Values(
		unterminated_sw{"NumericMinorNeedsNoTerminator", 0, nullptr, 0, example_full},
		unterminated_sw{"TextMinorUnderFlagTwo", 2, nullptr, 0, "1.2.3rc1 build 45[a1b2c3] (2020-01-31 12:00:00)"},
		unterminated_sw{"TextMinorUnderFlagMinusOne", -1, nullptr, 0, "1.2.3rc1 build 45[a1b2c3] (2020-01-31 12:00:00)"},
		unterminated_sw{"Minor", 1, [](version_info &i) { return i.minor_str; }, sizeof(version_info::minor_str),
				"1.2." + std::string(63, 'x') + " build 45[a1b2c3] (2020-01-31 12:00:00)"},
		unterminated_sw{"MinorUnderFlagMinusOne", -1, [](version_info &i) { return i.minor_str; }, sizeof(version_info::minor_str),
				"1.2." + std::string(63, 'x') + " build 45[a1b2c3] (2020-01-31 12:00:00)"},
		unterminated_sw{"Revision", 1, [](version_info &i) { return i.revision; }, sizeof(version_info::revision),
				"1.2.3rc1 build 45[" + std::string(15, 'x') + "] (2020-01-31 12:00:00)"},
		unterminated_sw{"Date", 1, [](version_info &i) { return i.date; }, sizeof(version_info::date),
				"1.2.3rc1 build 45[a1b2c3] (" + std::string(31, 'x') + " 12:00:00)"},
		unterminated_sw{"Time", 1, [](version_info &i) { return i.time; }, sizeof(version_info::time),
				"1.2.3rc1 build 45[a1b2c3] (2020-01-31 " + std::string(31, 'x') + ")"},
		unterminated_sw{"RevisionOfControlBytes", 0, [](version_info &i) { return i.revision; }, sizeof(version_info::revision),
				"1.2.3 build 45[" + std::string(15, '\1') + "] (2020-01-31 12:00:00)", '\1'}),
	case_name());

TEST_F(Device, StringizeUnterminatedFieldsStopAtTheirField)
{
	version_info info;
	// 'x' is 0x78, so each 32-bit number reads 0x78787878, which is 2021161080 in either byte
	// order. No text field has a terminator of its own, so each one must be limited by its size,
	// or the print would run on into the next.
	memset(&info, 'x', sizeof(info));
	info.minor_is_str = 1;
	EXPECT_EQ(stringized(info, 0),
		  "2021161080.2021161080." + std::string(63, 'x') + " build 2021161080[" +
			  std::string(15, 'x') + "] (" + std::string(31, 'x') + " " +
			  std::string(31, 'x') + ")");
}

// A text that does not fit: cut and terminated within len, failing without
// a record unless the helper cuts it and succeeds. A helper that leaves the
// buffer untouched leaves the empty text of step 3.
TEST_F(Device, StringizeCutTextFailsWithoutRecordAndEndsTerminated)
{
	// The call is told 8 bytes, which is 7 characters and the terminator: "1.2.3 b". The other 4
	// bytes are a guard that must keep their 'z'.
	char text[12];
	memset(text, 'z', sizeof(text));
	const version_info info = example_record();
	EXPECT_EQ(version_stringize_sw(text, 8, &info, 0), harness::when_cut_or_not(0, -1));
	EXPECT_STREQ(text, harness::by_overflow("1.2.3 b", "1.2.3 b", "", "1.2.3 b"));
	EXPECT_EQ(std::string(text + 8, 4), "zzzz");
	EXPECT_EQ(records(), Strings{});
}

TEST_F(Device, StringizeNullPointersLeaveTheBuffer)
{
	// The pointers are checked before the buffer is emptied, so a null record leaves the old text
	// standing. With both null, sw_str is the one logged.
	char text[16] = "untouched";
	const version_info info = example_record();
	EXPECT_EQ(version_stringize_sw(nullptr, 16, &info, 0), -1);
	EXPECT_EQ(version_stringize_sw(text, sizeof(text), nullptr, 0), -1);
	EXPECT_EQ(version_stringize_sw(nullptr, 16, nullptr, 0), -1);
	EXPECT_STREQ(text, "untouched");
	EXPECT_EQ(records(), (Strings{record("version_stringize_sw", "PTR_IS_NULL: sw_str"),
				      record("version_stringize_sw", "PTR_IS_NULL: version_info"),
				      record("version_stringize_sw", "PTR_IS_NULL: sw_str")}));
}

struct print_failure {
	const char *name;
	int minor_is_str;
	int without_revision;
	// Number of the print that is made to fail, counted from 1. The first one writes the minor,
	// the second one composes the format.
	int failing_call;
	// The source text of the failed call as it appears in the log. Changing that expression in the
	// library, even its spacing, changes the record expected here.
	const char *operand;
	const char *buffer_after;
};

class StringizeFails : public Device, public ::testing::WithParamInterface<print_failure> {};

TEST_P(StringizeFails, LogsTheFailedPrint)
{
	const print_failure &c = GetParam();
	version_info info = example_record();
	if (c.minor_is_str) {
		info.minor_is_str = 1;
		strcpy(info.minor_str, "3rc1");
	}
	char text[64] = "untouched";
	harness::fail_snprintf_call(c.failing_call);
	EXPECT_EQ(version_stringize_sw(text, sizeof(text), &info, c.without_revision), -1);
	EXPECT_STREQ(text, c.buffer_after);
	EXPECT_EQ(records(), Strings{record("version_stringize_sw", std::string(c.operand) + " failed")});
}

// The buffer is emptied between the two prints. A failure of the first leaves "untouched", a
// failure of the second leaves the empty text. The doubled percent signs are those of the source,
// where a first print produces the format for the final one.
INSTANTIATE_TEST_SUITE_P(
	Table, StringizeFails,
	::testing::Values(
		print_failure{"NumericMinor", 0, 0, 1,
			      "_lh_snprintf(minor_stringized, sizeof(minor_stringized), \"%d\", version_info->minor)",
			      "untouched"},
		print_failure{"TextMinor", 1, 0, 1,
			      "_lh_snprintf(minor_stringized, sizeof(minor_stringized), \"%s\", version_info->minor_str)",
			      "untouched"},
		print_failure{"FullFormat", 0, 0, 2,
			      "_lh_snprintf(fmt, sizeof(fmt), \"%%d.%%d.%%s build %%d[%%s] (%%s %%s)\")",
			      ""},
		print_failure{"FormatWithoutRevision", 0, 1, 2,
			      "_lh_snprintf(fmt, sizeof(fmt), \"%%d.%%d.%%s build %%d (%%s %%s)\")",
			      ""}),
	case_name());

// ---- parsing ----------------------------------------------------------------

TEST_F(Device, ParseExampleGivesTheRecordBack)
{
	version_info info;
	// Filled with a pattern so that a member the parser forgets to set does not look like a
	// correct zero.
	memset(&info, 0x77, sizeof(info));
	ASSERT_EQ(version_parse_sw_str(example_full, &info), 0);
	const version_info expected = example_record();
	EXPECT_EQ(info.hw, expected.hw);
	EXPECT_EQ(info.major, expected.major);
	EXPECT_EQ(info.minor_is_str, 0);
	EXPECT_EQ(info.minor, 3);
	EXPECT_EQ(info.build, 45);
	EXPECT_STREQ(info.revision, expected.revision);
	EXPECT_STREQ(info.date, expected.date);
	EXPECT_STREQ(info.time, expected.time);
	EXPECT_EQ(records(), Strings{});
}

struct parse_case {
	const char *name;
	std::string text;
	std::string minor_str; // empty: numeric minor
	int minor;
	std::string revision, date, time;
};

class ParseSw : public Device, public ::testing::WithParamInterface<parse_case> {};

TEST_P(ParseSw, AcceptsAndRoundTrips)
{
	const parse_case &c = GetParam();
	version_info info{};
	ASSERT_EQ(version_parse_sw_str(c.text.c_str(), &info), 0);
	// The parser sets exactly 0 or 1, although printing accepts any non-zero value as a text
	// minor.
	EXPECT_EQ(info.minor_is_str, c.minor_str.empty() ? 0 : 1);
	if (c.minor_str.empty())
		EXPECT_EQ(info.minor, c.minor);
	else
		EXPECT_EQ(info.minor_str, c.minor_str);
	EXPECT_EQ(info.revision, c.revision);
	EXPECT_EQ(info.date, c.date);
	EXPECT_EQ(info.time, c.time);
	EXPECT_EQ(records(), Strings{});
}

// A minor made of digits alone becomes a number, so 007 is 7 and would be printed without its
// zeros. Anything else, such as 3rc1 or 3.4, stays text. The word before the build number is
// skipped, whatever it is. The time runs up to the closing parenthesis, so it may contain blanks,
// the parenthesis may be missing, and what follows it is ignored.
INSTANTIATE_TEST_SUITE_P(
	Table, ParseSw,
	::testing::Values(
		parse_case{"TextMinor", "1.2.3rc1 build 45[a1b2c3] (2020-01-31 12:00:00)", "3rc1", 0, "a1b2c3", "2020-01-31", "12:00:00"},
		parse_case{"DottedMinor", "1.2.3.4 build 45[a1b2c3] (d t)", "3.4", 0, "a1b2c3", "d", "t"},
		parse_case{"ZeroPaddedMinorIsNumber", "1.2.007 build 45[a1b2c3] (d t)", "", 7, "a1b2c3", "d", "t"},
		parse_case{"AnyWordForBuild", "1.2.3 bauen 45[ABCdef] (d t)", "", 3, "ABCdef", "d", "t"},
		parse_case{"TimeWithBlank", "1.2.3 build 45[a1] (2020-01-31 12:00:00 UTC)", "", 3, "a1", "2020-01-31", "12:00:00 UTC"},
		parse_case{"NoClosingParenthesis", "1.2.3 build 45[a1] (2020-01-31 12:00:00", "", 3, "a1", "2020-01-31", "12:00:00"},
		parse_case{"TextAfterTheParenthesis", "1.2.3 build 45[a1] (2020-01-31 12:00:00) more", "", 3, "a1", "2020-01-31", "12:00:00"},
		parse_case{"RevisionOfFifteenDigits", "1.2.3 build 45[0123456789abcde] (d t)", "", 3, "0123456789abcde", "d", "t"}),
	case_name());

struct bad_text {
	const char *name;
	std::string text;
	// What the scan returns: the number of fields read, or -1 when the text ends before the first
	// one.
	int count;
};

class ParseSwFails : public Device, public ::testing::WithParamInterface<bad_text> {};

TEST_P(ParseSwFails, LogsTheCount)
{
	version_info info;
	memset(&info, 0x77, sizeof(info));
	EXPECT_EQ(version_parse_sw_str(GetParam().text.c_str(), &info), -1);
	EXPECT_EQ(info.minor_is_str, 0);
	EXPECT_EQ(records(), Strings{record("version_parse_sw_str",
					    "IS_NE check failed: 7 (7 != " +
						    std::to_string(GetParam().count) + ") !!!")});
}

// The fields count in the order hw, major, minor, build, revision, date, time. An empty revision
// fails because the scan set needs at least one digit, which leaves 4. Of 0x1f only the 0 is
// taken, and the x is not the bracket expected next, which leaves 5. With 16 digits the field
// takes 15 and stops in the same way. Of 64 threes the minor takes 63, the skipped word swallows
// the last one, and the build number then meets "build", which leaves 3.
INSTANTIATE_TEST_SUITE_P(
	Table, ParseSwFails,
	::testing::Values(bad_text{"Empty", "", -1}, bad_text{"BlanksOnly", "   ", -1},
			  bad_text{"WithoutRevision", example_short, 4},
			  bad_text{"EmptyRevision", "1.2.3 build 45[] (d t)", 4},
			  bad_text{"HexPrefixedRevision", "1.2.3 build 45[0x1f] (d t)", 5},
			  bad_text{"RevisionBeyondItsField", "1.2.3 build 45[0123456789abcdef] (d t)", 5},
			  bad_text{"MinorBeyondSixtyThree", "1.2." + std::string(64, '3') + " build 45[a] (d t)", 3},
			  bad_text{"NoTime", "1.2.3 build 45[a] (d)", 6}),
	case_name());

TEST_F(Device, ParseFailureKeepsWhatWasReadAndZerosTheRest)
{
	version_info info;
	memset(&info, 0x77, sizeof(info));
	EXPECT_EQ(version_parse_sw_str(example_short, &info), -1);
	EXPECT_EQ(info.hw, 1);
	EXPECT_EQ(info.major, 2);
	EXPECT_EQ(info.build, 45);
	// The minor is read as text first and turned into a number only once all fields are there.
	// After a failure the text is therefore still in place, with the flag at 0.
	EXPECT_STREQ(info.minor_str, "3");
	EXPECT_EQ(info.minor_is_str, 0);
	// The pattern is gone from the fields that were not reached, so callers find empty texts
	// there.
	EXPECT_STREQ(info.revision, "");
	EXPECT_STREQ(info.date, "");
	EXPECT_STREQ(info.time, "");
}

TEST_F(Device, ParseNullPointersAndFailedCompositionLeaveTheRecord)
{
	// A pattern unlike zero, so the comparison below would also notice a record that was merely
	// cleared.
	version_info before;
	memset(&before, 0x33, sizeof(before));
	version_info info = before;
	EXPECT_EQ(version_parse_sw_str(nullptr, &info), -1);
	EXPECT_EQ(version_parse_sw_str(example_full, nullptr), -1);
	// The scan format is composed at run time from the field sizes, giving the widths 63, 15, 31
	// and 31. That happens before the record is cleared, so when it fails the caller's record is
	// unchanged.
	harness::fail_snprintf_call(1);
	EXPECT_EQ(version_parse_sw_str(example_full, &info), -1);
	EXPECT_EQ(memcmp(&info, &before, sizeof(info)), 0);
	EXPECT_EQ(records(),
		  (Strings{record("version_parse_sw_str", "PTR_IS_NULL: sw_str"),
			   record("version_parse_sw_str", "PTR_IS_NULL: version_info"),
			   record("version_parse_sw_str",
				  "_lh_snprintf(fmt, sizeof(fmt), \"%%d.%%d.%%%zus %%*s %%d[%%%zu[0-9a-fA-F]] "
				  "(%%%zus %%%zu[^)]s\", sizeof(version_info->minor_str) - 1, "
				  "sizeof(version_info->revision) - 1, sizeof(version_info->date) - 1, "
				  "sizeof(version_info->time) - 1) failed")}));
}

// ---- the installed software's text -------------------------------------------

TEST_F(Device, InstalledSoftwareTextIsTheFullText)
{
	version_file(harness::example_version_line);
	char text[128];
	ASSERT_EQ(version_get_sw_str(text, sizeof(text)), 0);
	EXPECT_STREQ(text, "4.2.7 build 1534[3fa2c91] (2019-06-21 14:05:09)");
	EXPECT_EQ(records(), Strings{});
}

TEST_F(Device, InstalledSoftwareTextWithoutFile)
{
	// No version file is set up here. The caller gets an empty text, not the old one, and one
	// record that names the failed inner call.
	char text[16] = "untouched";
	EXPECT_EQ(version_get_sw_str(text, sizeof(text)), -1);
	EXPECT_STREQ(text, "");
	EXPECT_EQ(records(), Strings{record("version_get_sw_str", "version_get(&ver) failed")});
}

TEST_F(Device, InstalledSoftwareTextThatDoesNotFit)
{
	version_file(harness::example_version_line);
	// Room for 9 characters and the terminator, which makes "4.2.7 bui" of the full text.
	char text[10];
	EXPECT_EQ(version_get_sw_str(text, sizeof(text)), harness::when_cut_or_not(0, -1));
	EXPECT_STREQ(text, harness::by_overflow("4.2.7 bui", "4.2.7 bui", "", "4.2.7 bui"));
	// version_stringize_sw is silent about a text that does not fit. The record comes from
	// version_get_sw_str, which logs the inner call that failed.
	EXPECT_EQ(records(), harness::when_cut_or_not(
				     Strings{}, Strings{record("version_get_sw_str",
							       "version_stringize_sw(sw_version_str, len, &ver, 0) failed")}));
}

TEST_F(Device, InstalledSoftwareTextNull)
{
	// A readable version file is in place, so the null pointer is the only reason left to fail.
	version_file(harness::example_version_line);
	EXPECT_EQ(version_get_sw_str(nullptr, 16), -1);
	EXPECT_EQ(records(), Strings{record("version_get_sw_str", "PTR_IS_NULL: sw_version_str")});
}
