// The boot-loader version record and its display and raw text forms.
#include "harness.h"

using harness::record;
using Strings = std::vector<std::string>;

namespace {
// The count is the number of fields the scan filled, with -1 when the text ended before the first
// one. Anything but 3 is a failure.
std::string is_ne(int count)
{
	return record("version_parse_boot_str",
		      "IS_NE check failed: 3 (3 != " + std::to_string(count) + ") !!!");
}

// A record with no zero byte in it. A field that the parser neither fills nor clears shows up as
// 'q's, and a printer that trusts terminators runs past its field.
version_boot dirty_record()
{
	version_boot boot;
	memset(&boot, 'q', sizeof(boot));
	return boot;
}

version_boot boot_record(const char *version, const char *date, const char *time)
{
	// The record starts zeroed so that the bytes after each terminator are known and whole records
	// can be compared with memcmp. The strings must fit their fields, as strcpy does not check.
	version_boot boot{};
	strcpy(boot.version, version);
	strcpy(boot.date, date);
	strcpy(boot.time, time);
	return boot;
}

// Values for the parser's last argument, which chooses the format: "version (date time)" for
// display, and "version word date word time" for raw, where the two words are skipped.
constexpr int display = 1;
constexpr int raw = 0;
} // namespace

struct boot_parse {
	const char *name;
	std::string text;
	int stringized;
	std::string version, date, time;
};

class BootParse : public Device, public ::testing::WithParamInterface<boot_parse> {};

TEST_P(BootParse, ReadsTheThreeFields)
{
	const boot_parse &c = GetParam();
	// Starting from a dirty record shows that the parser terminates each field itself, and that
	// "--" succeeds with all three fields emptied.
	version_boot boot = dirty_record();
	ASSERT_EQ(version_parse_boot_str(c.text.c_str(), &boot, c.stringized), 0);
	EXPECT_EQ(boot.version, c.version);
	EXPECT_EQ(boot.date, c.date);
	EXPECT_EQ(boot.time, c.time);
	EXPECT_EQ(records(), Strings{});
}

// Fields are cut to one byte less than their size, so 40 't's leave 31. In the last row the
// version takes 127 of its 130 letters, the remaining "vvv" is skipped as the first word, "a"
// becomes the date, the real date is skipped as the second word, and the time is "b 10:15:00". The
// parser still finds three fields and reports success.
INSTANTIATE_TEST_SUITE_P(
	Table, BootParse,
	::testing::Values(
		boot_parse{"NotApplicableDisplay", "--", display, "", "", ""},
		boot_parse{"NotApplicableRaw", "--", raw, "", "", ""},
		boot_parse{"Display", "1.4.2 (2020-01-31 10:15:00)", display, "1.4.2", "2020-01-31", "10:15:00"},
		boot_parse{"DisplayTimeWithBlanks", "1.4.2 (2020-01-31 10:15:00 UTC)", display, "1.4.2", "2020-01-31", "10:15:00 UTC"},
		boot_parse{"DisplayBlankBeforeParenthesisStays", "1.4.2 (2020-01-31 10:15:00 )", display, "1.4.2", "2020-01-31", "10:15:00 "},
		boot_parse{"DisplayWithoutClosingParenthesis", "1.4.2 (2020-01-31 10:15:00", display, "1.4.2", "2020-01-31", "10:15:00"},
		boot_parse{"DisplayFollowedByWords", "1.4.2 (2020-01-31 10:15:00) and more", display, "1.4.2", "2020-01-31", "10:15:00"},
		boot_parse{"DisplayExtraWhiteSpace", "1.4.2   (  2020-01-31 \t 10:15:00)", display, "1.4.2", "2020-01-31", "10:15:00"},
		boot_parse{"DisplayStartingWithDashes", "--x (d t)", display, "--x", "d", "t"},
		boot_parse{"Raw", "1.4.2 a 31/01/2020 b 10:15:00)", raw, "1.4.2", "31/01/2020", "10:15:00"},
		boot_parse{"RawLeadingBlank", " 1.4.2 a 31/01/2020 b 10:15:00)", raw, "1.4.2", "31/01/2020", "10:15:00"},
		boot_parse{"RawTimeRunsToTheEnd", "1.4.2 a 31/01/2020 b 10:15:00 and words", raw, "1.4.2", "31/01/2020", "10:15:00 and words"},
		boot_parse{"TimeKeepsThirtyOne", "v (d " + std::string(40, 't') + ")", display, "v", "d", std::string(31, 't')},
		boot_parse{"RawLongVersionShiftsTheFields", std::string(130, 'v') + " a 31/01/2020 b 10:15:00)", raw, std::string(127, 'v'), "a", "b 10:15:00"}),
	case_name());

struct boot_bad {
	const char *name;
	std::string text;
	int stringized;
	int count;
	std::string version, date; // what stays after the failure
};

class BootParseFails : public Device, public ::testing::WithParamInterface<boot_bad> {};

TEST_P(BootParseFails, LogsTheCountAndKeepsWhatWasRead)
{
	const boot_bad &c = GetParam();
	version_boot boot = dirty_record();
	EXPECT_EQ(version_parse_boot_str(c.text.c_str(), &boot, c.stringized), -1);
	EXPECT_EQ(boot.version, c.version);
	EXPECT_EQ(boot.date, c.date);
	// Each row fails before the time is read, and the dirty record would show 'q's here if the
	// parser had not cleared it first.
	EXPECT_STREQ(boot.time, "");
	EXPECT_EQ(records(), Strings{is_ne(c.count)});
}

// A version or date ends at white space alone, so "1.4.2(2020-01-31" is all version and
// "2020-01-31)" keeps its parenthesis. The time needs at least one byte before the parenthesis, so
// "2020-01-31 )" stops at 2 fields. A version of 128 letters is cut at 127, and the letter left
// over stands where the opening parenthesis is expected.
INSTANTIATE_TEST_SUITE_P(
	Table, BootParseFails,
	::testing::Values(
		boot_bad{"Empty", "", display, -1, "", ""},
		boot_bad{"BlanksOnly", "   ", raw, -1, "", ""},
		boot_bad{"NoBlankBeforeParenthesis", "1.4.2(2020-01-31 10:15:00)", display, 1, "1.4.2(2020-01-31", ""},
		boot_bad{"DateThenParenthesis", "1.4.2 (2020-01-31)", display, 2, "1.4.2", "2020-01-31)"},
		boot_bad{"DateBlankParenthesis", "1.4.2 (2020-01-31 )", display, 2, "1.4.2", "2020-01-31"},
		boot_bad{"RawTextAsDisplay", "1.4.2 a 31/01/2020 b 10:15:00)", display, 1, "1.4.2", ""},
		boot_bad{"DisplayTextAsRaw", "1.4.2 (2020-01-31 10:15:00)", raw, 2, "1.4.2", "10:15:00)"},
		boot_bad{"VersionOnly", "1.4.2", display, 1, "1.4.2", ""},
		boot_bad{"DisplayLongVersion", std::string(128, 'v') + " (d t)", display, 1, std::string(127, 'v'), ""},
		boot_bad{"StringizedEmptyRecord", " ( )", display, 1, "(", ""},
		boot_bad{"SingleDash", "-", raw, 1, "-", ""},
		boot_bad{"ParenthesisOnly", ")", raw, 1, ")", ""}),
	case_name());

TEST_F(Device, BootParseNullPointersAndFailedComposition)
{
	version_boot boot = dirty_record();
	EXPECT_EQ(version_parse_boot_str(nullptr, &boot, display), -1);
	// The null check comes before the record is cleared, so a refused call leaves it as it was.
	EXPECT_EQ(boot.version[0], 'q');
	EXPECT_EQ(version_parse_boot_str("--", nullptr, display), -1);
	EXPECT_EQ(version_parse_boot_str(nullptr, nullptr, display), -1);
	// The parser composes its scan format first, to put the field widths into it. The failure is
	// armed again for the second call, which composes the raw format.
	harness::fail_snprintf_call(1);
	EXPECT_EQ(version_parse_boot_str("1.4.2 (d t)", &boot, display), -1);
	harness::fail_snprintf_call(1);
	EXPECT_EQ(version_parse_boot_str("1.4.2 a d b t)", &boot, raw), -1);
	const version_boot zero{};
	// By the time the format is composed the record has been cleared, so this failure leaves it
	// all zero rather than dirty.
	EXPECT_EQ(memcmp(&boot, &zero, sizeof(boot)), 0);
	// The end that both records share. They quote the library's source expression, so the format
	// strings appear unexpanded, with %%%zu where a width such as 127 would go.
	const std::string sizes = ", sizeof(version_boot->version) - 1, sizeof(version_boot->date) - 1, "
				  "sizeof(version_boot->time) - 1) ? 0 : -1) failed";
	EXPECT_EQ(records(),
		  (Strings{record("version_parse_boot_str", "PTR_IS_NULL: boot_str"),
			   record("version_parse_boot_str", "PTR_IS_NULL: version_boot"),
			   record("version_parse_boot_str", "PTR_IS_NULL: boot_str"),
			   record("version_parse_boot_str",
				  "(!_lh_snprintf(fmt, sizeof(fmt), \"%%%zus (%%%zus %%%zu[^)]s\"" + sizes),
			   record("version_parse_boot_str",
				  "(!_lh_snprintf(fmt, sizeof(fmt), \"%%%zus %%*s %%%zus %%*s %%%zu[^)]s\"" +
					  sizes)}));
}

// ---- printing -----------------------------------------------------------------

TEST_F(Device, StringizeBootRoundTrips)
{
	const version_boot boot = boot_record("1.4.2", "2020-01-31", "10:15:00 UTC");
	char text[64];
	ASSERT_EQ(version_stringize_boot(text, sizeof(text), &boot), 0);
	EXPECT_STREQ(text, "1.4.2 (2020-01-31 10:15:00 UTC)");
	version_boot back = dirty_record();
	ASSERT_EQ(version_parse_boot_str(text, &back, display), 0);
	// The whole records are equal, not just their strings, because the parser zeroes what lies
	// behind each terminator.
	EXPECT_EQ(memcmp(&back, &boot, sizeof(boot)), 0);
}

TEST_F(Device, StringizeEmptyRecord)
{
	const version_boot boot{};
	char text[8];
	ASSERT_EQ(version_stringize_boot(text, sizeof(text), &boot), 0);
	// This text does not parse back: the table above has " ( )" failing with a count of 1, as the
	// parenthesis is taken for the version.
	EXPECT_STREQ(text, " ( )");
}

// The display text cut to len - 1 whatever the helper left behind; a helper
// that leaves the buffer untouched leaves the empty text of step 2.
TEST_F(Device, StringizeBootThatDoesNotFitFailsSilentlyAndStaysTerminated)
{
	const version_boot boot = boot_record("1.4.2", "2020-01-31", "10:15:00");
	char text[14];
	memset(text, 'z', sizeof(text));
	// The full text has 27 characters and a length of 10 leaves room for nine, "1.4.2 (20". The
	// text array is 4 bytes longer than the length passed, to show a write past it.
	EXPECT_EQ(version_stringize_boot(text, 10, &boot), harness::when_cut_or_not(0, -1));
	EXPECT_STREQ(text, harness::by_overflow("1.4.2 (20", "1.4.2 (20", "", "1.4.2 (20"));
	EXPECT_EQ(std::string(text + 10, 4), "zzzz");
	EXPECT_EQ(records(), Strings{});
}

TEST_F(Device, StringizeBootUnterminatedRecordStopsAtItsFields)
{
	const version_boot boot = dirty_record();
	char text[256];
	ASSERT_EQ(version_stringize_boot(text, sizeof(text), &boot), 0);
	// Each field prints one byte less than its size, 127, 31 and 31. Without those limits the
	// version would run on into the date and the time behind it.
	EXPECT_EQ(std::string(text), std::string(127, 'q') + " (" + std::string(31, 'q') + " " +
					     std::string(31, 'q') + ")");
}

// One field at a time lacks its terminator: that one is cut to its field,
// the others print as they are.
struct unterminated_boot {
	const char *name;
	// Gives the start of one field in the record passed in, so a single test body can spoil any of
	// the three.
	char *(*field)(version_boot &);
	size_t size;
	std::string expected;
};

class StringizeBootUnterminated : public Device, public ::testing::WithParamInterface<unterminated_boot> {};

TEST_P(StringizeBootUnterminated, CutsThatFieldAlone)
{
	const unterminated_boot &c = GetParam();
	version_boot boot = boot_record("1.4.2", "2020-01-31", "10:15:00");
	// Overwrites the whole field, its terminator included, after the record was filled with good
	// values.
	memset(c.field(boot), 'q', c.size);
	char text[256];
	ASSERT_EQ(version_stringize_boot(text, sizeof(text), &boot), 0);
	EXPECT_EQ(std::string(text), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
	Table, StringizeBootUnterminated,
	::testing::Values(
		unterminated_boot{"Version", [](version_boot &b) { return b.version; }, sizeof(version_boot::version),
				  std::string(127, 'q') + " (2020-01-31 10:15:00)"},
		unterminated_boot{"Date", [](version_boot &b) { return b.date; }, sizeof(version_boot::date),
				  "1.4.2 (" + std::string(31, 'q') + " 10:15:00)"},
		unterminated_boot{"Time", [](version_boot &b) { return b.time; }, sizeof(version_boot::time),
				  "1.4.2 (2020-01-31 " + std::string(31, 'q') + ")"}),
	case_name());

TEST_F(Device, StringizeBootNullPointersAndEmptyBuffer)
{
	const version_boot boot{};
	char text[8] = "abc";
	EXPECT_EQ(version_stringize_boot(nullptr, 8, &boot), -1);
	EXPECT_EQ(version_stringize_boot(text, sizeof(text), nullptr), -1);
	// A size of 0 fails without a record, unlike the two null pointers, and leaves the text alone.
	EXPECT_EQ(version_stringize_boot(text, 0, &boot), -1);
	EXPECT_STREQ(text, "abc");
	EXPECT_EQ(records(), (Strings{record("version_stringize_boot", "PTR_IS_NULL: boot_str"),
				      record("version_stringize_boot", "PTR_IS_NULL: version_boot")}));
}
