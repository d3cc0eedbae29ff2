// The boot-loader version from /proc/cmdline, raw and in display form.
#include <unistd.h>

#include <vector>

#include "harness.h"

using harness::record;
using Strings = std::vector<std::string>;

namespace {
constexpr char example_cmdline[] =
	"console=ttyS0,115200 U-Boot:1.4.2 a 31/01/2020 b 10:15:00) root=/dev/mtdblock2 rw\n";
// The raw form starts at the byte after the colon and runs through the first closing parenthesis,
// which belongs to it. That makes 30 characters, so sizeof gives 31 with the terminator; the
// buffer sizes in the RawTextFit table are derived from this.
constexpr char example_raw[] = "1.4.2 a 31/01/2020 b 10:15:00)";
// The same version as shown to a user: the words "a" and "b" are dropped and the date is turned
// round, from 31/01/2020 to 2020-01-31.
constexpr char example_display[] = "1.4.2 (2020-01-31 10:15:00)";
constexpr char vqev_board[] = "board_type=vqev\nhw_version=HW-2\n";
// A marker and its text of 26 bytes: "U-Boot:" and "1 a 01/01/2001 b t)".
constexpr char short_marker[] = "U-Boot:1 a 01/01/2001 b t)";
// How much of /proc/cmdline a call looks at. The boundary rows below place a parenthesis or a
// marker so that its last byte is number 4096 or number 4097.
constexpr size_t cmdline_read = 4096;
// pad ending n bytes before what is read ends, then text.
std::string ending_at(size_t last_byte, const std::string &text)
{
	// The text must not be longer than last_byte, or the unsigned subtraction wraps and
	// std::string throws. For short_marker and 4096 it gives 4070 bytes of padding, and the
	// closing parenthesis becomes byte 4096.
	return std::string(last_byte - text.size(), 'x') + text;
}

// The record the display function adds when the raw call inside it fails. It follows whatever the
// raw function logged itself, and it stands alone where the raw function failed silently.
const std::string raw_failed = record("version_get_boot_str",
				      "version_get_raw_boot_str(boot_version_str, len) failed");
std::string raw_record(const std::string &text)
{
	return record("version_get_raw_boot_str", text);
}
} // namespace

struct cmdline_case {
	const char *name;
	std::string cmdline;
	std::string raw;
	std::string display;
};

// Device is a plain fixture, so the parameter comes in through WithParamInterface rather than
// TestWithParam, which would bring a second fixture base.
class BootCmdline : public Device, public ::testing::WithParamInterface<cmdline_case> {};

TEST_P(BootCmdline, RawAndDisplayText)
{
	const cmdline_case &c = GetParam();
	cmdline(c.cmdline);
	char text[256];
	// With no zero byte left in the buffer, the terminator that the comparison below stops at has
	// to come from the function under test.
	memset(text, 'z', sizeof(text));
	ASSERT_EQ(version_get_raw_boot_str(text, sizeof(text)), 0);
	EXPECT_EQ(text, c.raw);
	ASSERT_EQ(version_get_boot_str(text, sizeof(text)), 0);
	EXPECT_EQ(text, c.display);
	EXPECT_EQ(records(), Strings{});
	// One open for each call: nothing is cached between them, and the display function reads the
	// command line anew to get its raw text.
	EXPECT_EQ(device_root_opens("/proc/cmdline"), 2u);
}

// Most rows vary where the raw text begins and ends. With "10:15)00)" the first parenthesis after
// the marker ends it, so the time is 10:15, while the parenthesis in "x=(1)" comes before the
// marker and is passed over. The last row shows that only the whole text "--" means no version:
// "--x" is a version like any other.
INSTANTIATE_TEST_SUITE_P(
	Table, BootCmdline,
	::testing::Values(
		cmdline_case{"AmongOtherParameters", example_cmdline, example_raw, example_display},
		cmdline_case{"BlankAfterTheColonStays", "U-Boot: 1.4.2 a 31/01/2020 b 10:15:00)", " 1.4.2 a 31/01/2020 b 10:15:00)", example_display},
		cmdline_case{"ParenthesisBeforeTheMarkerDoesNotCount", "x=(1) U-Boot:1.4.2 a 31/01/2020 b 10:15:00) y=)", example_raw, example_display},
		cmdline_case{"FirstParenthesisEndsIt", "U-Boot:1.4.2 a 31/01/2020 b 10:15)00)", "1.4.2 a 31/01/2020 b 10:15)", "1.4.2 (2020-01-31 10:15)"},
		cmdline_case{"FirstMarkerCounts", "U-Boot:1 a 01/01/2001 b t) U-Boot:2 a 02/02/2002 b t)", "1 a 01/01/2001 b t)", "1 (2001-01-01 t)"},
		cmdline_case{"OneDigitDayAndMonth", "U-Boot:2.0 a 5/3/2021 b 08:00)", "2.0 a 5/3/2021 b 08:00)", "2.0 (2021-03-05 08:00)"},
		cmdline_case{"NoTrailingNewline", "U-Boot:1.4.2 a 31/01/2020 b 10:15:00)", example_raw, example_display},
		cmdline_case{"ParenthesisAtTheLastByteRead", ending_at(cmdline_read, short_marker), "1 a 01/01/2001 b t)", "1 (2001-01-01 t)"},
		cmdline_case{"TextThatBeginsWithTheMarkerOfNoVersion", "U-Boot:--x a 31/01/2020 b 10:15:00)", "--x a 31/01/2020 b 10:15:00)", "--x (2020-01-31 10:15:00)"}),
	case_name());

// The read buffer holds what was read and nothing more: a short command
// line after a long one, in the same stack, must not find the long one's
// marker. The file is cut between the calls with one system call, so that
// nothing else runs in between to overwrite what the first call left.
TEST_F(Device, ShortCmdlineAfterALongOneIsReadAlone)
{
	cmdline("c" + std::string(200, 'x') + " U-Boot:1 a 01/01/2001 b t)");
	// The path is built before the first read, because building it between the two reads would use
	// the same stack and could wipe out the bytes the test is about.
	const std::string path = std::string(getenv("VERSION_DEVICE_ROOT")) + "/proc/cmdline";
	char text[64];
	const int long_one = version_get_raw_boot_str(text, sizeof(text));
	// One byte stays, the leading "c", so the second read succeeds with a length of 1. An empty
	// file would fail as a read error instead and would not reach the search for the marker.
	const int cut = truncate(path.c_str(), 1);
	const int short_one = version_get_raw_boot_str(text, sizeof(text));
	ASSERT_EQ(cut, 0);
	EXPECT_EQ(long_one, 0);
	EXPECT_EQ(short_one, -1);
	// The failed call also clears the caller's buffer, which still held the version of the first
	// call.
	EXPECT_STREQ(text, "");
}

// A daemon that closed its standard input gets descriptor 0 from open.
TEST_F(Device, CmdlineOpenedAsDescriptorZero)
{
	cmdline(example_cmdline);
	const int saved = dup(0);
	ASSERT_GE(saved, 0);
	// open returns the lowest free descriptor, so with 0 closed the next file opened gets 0.
	close(0);
	char text[64];
	const int rc = version_get_raw_boot_str(text, sizeof(text));
	// Standard input is put back before anything is asserted, since a failing ASSERT returns from
	// the test at once and would leave the rest of the process without it.
	dup2(saved, 0);
	close(saved);
	ASSERT_EQ(rc, 0);
	EXPECT_STREQ(text, example_raw);
	// Zero is a valid descriptor and has to be closed like any other. Code that closed only
	// descriptors above 0 would leave this count at 0.
	EXPECT_EQ(device_root_closes("/proc/cmdline"), 1u);
	EXPECT_EQ(records(), Strings{});
}

// Buffers of exactly len bytes on the heap: a write at or past len is an
// overrun that AddressSanitizer and valgrind see.
struct fit_case {
	const char *name;
	size_t len;
	std::string raw;
};

class RawTextFit : public Device, public ::testing::WithParamInterface<fit_case> {};

TEST_P(RawTextFit, StaysWithinLen)
{
	const fit_case &c = GetParam();
	cmdline(example_cmdline);
	std::vector<char> text(c.len, 'z');
	ASSERT_EQ(version_get_raw_boot_str(text.data(), text.size()), 0);
	EXPECT_EQ(std::string(text.data()), c.raw);
}

// The sizes are 31, 30 and 1. At 31 the whole text fits; at 30 there is room for 29 characters and
// the terminator, so the closing parenthesis is lost; at 1 just the terminator is written. A cut
// is not an error: the result is 0 in each row.
INSTANTIATE_TEST_SUITE_P(
	Table, RawTextFit,
	::testing::Values(fit_case{"RoomForTheTextAndItsTerminator", sizeof(example_raw), example_raw},
			  fit_case{"RoomForTheTextAlone", sizeof(example_raw) - 1,
				   std::string(example_raw, sizeof(example_raw) - 2)},
			  fit_case{"RoomForTheTerminatorAlone", 1, ""}),
	case_name());

TEST_F(Device, TooSmallBufferCutsTheRawTextAndTheTime)
{
	cmdline(example_cmdline);
	// Room for 24 characters, which cuts the raw text after "10:". The display function parses
	// that cut text in the same buffer, and as a raw time may end without its parenthesis, it
	// succeeds with the time "10:". The 22 characters of the display text then fit.
	char text[25];
	ASSERT_EQ(version_get_raw_boot_str(text, sizeof(text)), 0);
	EXPECT_STREQ(text, "1.4.2 a 31/01/2020 b 10:");
	ASSERT_EQ(version_get_boot_str(text, sizeof(text)), 0);
	EXPECT_STREQ(text, "1.4.2 (2020-01-31 10:)");
	EXPECT_EQ(records(), Strings{});
}

// The helper fails the display print: the result stays 0 and the buffer ends
// within len - 1, holding the raw text where the helper left it untouched.
TEST_F(Device, FailedDisplayPrintStillSucceedsWithATerminatedText)
{
	cmdline(example_cmdline);
	char text[64];
	memset(text, 'z', sizeof(text));
	harness::fail_snprintf_call(2); // the parser composes first, then the display is printed
	ASSERT_EQ(version_get_boot_str(text, 40), 0);
	EXPECT_EQ(std::string(text), harness::by_overflow(std::string(example_raw), std::string(example_raw),
							  std::string(example_raw), std::string(39, '#')));
	// The call was told 40 of the 64 bytes, so the 24 bytes from text + 40 on must keep their
	// fill.
	EXPECT_EQ(std::string(text + 40, 24), std::string(24, 'z'));
	EXPECT_EQ(records(), Strings{});
}

// ---- the board without a boot-loader version ----------------------------------

TEST_F(Device, BoardWithoutBootLoaderGivesTheMarkerWithoutReading)
{
	factory(vqev_board);
	cmdline(example_cmdline);
	char text[64];
	ASSERT_EQ(version_get_raw_boot_str(text, sizeof(text)), 0);
	EXPECT_STREQ(text, "--");
	ASSERT_EQ(version_get_boot_str(text, sizeof(text)), 0);
	EXPECT_STREQ(text, "--");
	// The command line does hold a version here, so no opens means that the board is asked first
	// and its answer ends the call.
	EXPECT_EQ(device_root_opens("/proc/cmdline"), 0u);
	EXPECT_EQ(records(), Strings{});
}

// Non-zero is all the board query promises for that board.
TEST_F(Device, AnyNonZeroBoardAnswerMeansNoBootLoader)
{
	cmdline(example_cmdline);
	for (const char *answer : {"-1", "2", "0x40000000"}) {
		factory(std::string("board_answer=") + answer + "\n");
		char text[64] = "untouched";
		ASSERT_EQ(version_get_boot_str(text, sizeof(text)), 0) << answer;
		EXPECT_STREQ(text, "--") << answer;
		ASSERT_EQ(version_get_raw_boot_str(text, sizeof(text)), 0) << answer;
		EXPECT_STREQ(text, "--") << answer;
	}
	EXPECT_EQ(device_root_opens("/proc/cmdline"), 0u);
	// The same test goes on with a board that has a boot loader. The raw text now comes back, so
	// the six answers of "--" before it were not remembered.
	factory("board_answer=0\n");
	char text[64];
	ASSERT_EQ(version_get_raw_boot_str(text, sizeof(text)), 0);
	EXPECT_STREQ(text, example_raw);
}

TEST_F(Device, BoardWithoutBootLoaderAndShortBuffers)
{
	factory(vqev_board);
	char text[2];
	ASSERT_EQ(version_get_raw_boot_str(text, 2), 0);
	EXPECT_STREQ(text, "-");
	ASSERT_EQ(version_get_raw_boot_str(text, 1), 0);
	EXPECT_STREQ(text, "");
	// The display function gets its raw text through the caller's buffer, so with 2 bytes the
	// marker "--" arrives as "-". That is no longer the marker but a version without date and
	// time, and the parser counts 1 field of 3.
	EXPECT_EQ(version_get_boot_str(text, 2), -1);
	EXPECT_STREQ(text, "-");
	EXPECT_EQ(records(), Strings{record("version_parse_boot_str", "IS_NE check failed: 3 (3 != 1) !!!")});
}

// ---- failures -----------------------------------------------------------------------

enum class cmdline_is { file, missing, directory };

// The record is what the raw function logs. Rows that leave out the source get a regular file with
// the given content.
struct raw_failure {
	const char *name;
	std::string cmdline;
	const char *record;
	cmdline_is source = cmdline_is::file;
};

class BootCmdlineFails : public Device, public ::testing::WithParamInterface<raw_failure> {};

// Every failure that opened /proc/cmdline has closed it again.
TEST_P(BootCmdlineFails, RawRecordThenTheDisplayTextsOwn)
{
	const raw_failure &c = GetParam();
	// For a missing source neither branch runs, so no /proc/cmdline is created under the device
	// root.
	if (c.source == cmdline_is::file)
		cmdline(c.cmdline);
	else if (c.source == cmdline_is::directory)
		make_directory("/proc/cmdline");
	char text[64] = "untouched";
	EXPECT_EQ(version_get_raw_boot_str(text, sizeof(text)), -1);
	EXPECT_STREQ(text, "");
	// Filled again because the first call left the text empty, which would hide a display function
	// that does not clear it.
	strcpy(text, "untouched");
	EXPECT_EQ(version_get_boot_str(text, sizeof(text)), -1);
	EXPECT_STREQ(text, "");
	// The raw call logs once. The display call then logs the same raw failure again, followed by
	// its own record, so the order shows the call path.
	EXPECT_EQ(records(), (Strings{raw_record(c.record), raw_record(c.record), raw_failed}));
	EXPECT_EQ(device_root_opens("/proc/cmdline"), 2u);
	// The opens count attempts, failed ones included, which is why a missing file still gives 2
	// above but has nothing to close here.
	EXPECT_EQ(device_root_closes("/proc/cmdline"), c.source == cmdline_is::missing ? 0u : 2u);
}

// A directory can be opened but not read, and an empty file reads 0 bytes; both give the read
// error. The boundary rows tell two failures apart: with the marker in bytes 4090 to 4096 it is
// found but has no closing parenthesis, so parsing fails, while one byte further its colon is not
// read and no version string is found.
INSTANTIATE_TEST_SUITE_P(
	Table, BootCmdlineFails,
	::testing::Values(
		raw_failure{"CannotOpen", "", "error opening file /proc/cmdline", cmdline_is::missing},
		raw_failure{"ReadFails", "", "error reading file /proc/cmdline", cmdline_is::directory},
		raw_failure{"ReadsEmpty", "", "error reading file /proc/cmdline"},
		raw_failure{"NoMarker", "console=ttyS0 root=/dev/mtdblock2", "no version string found in the file /proc/cmdline"},
		raw_failure{"MarkerInOtherCase", "u-boot:1.4.2 a 31/01/2020 b 10:15:00)", "no version string found in the file /proc/cmdline"},
		raw_failure{"MarkerWithoutColon", "U-Boot 1.4.2 a 31/01/2020 b 10:15:00)", "no version string found in the file /proc/cmdline"},
		raw_failure{"NoClosingParenthesis", "U-Boot:1.4.2 a 31/01/2020 b 10:15:00", "parsing boot version failed"},
		raw_failure{"ClosingParenthesisBeyondTheRead", std::string(4000, 'x') + " U-Boot:1.4.2 a 31/01/2020 b " + std::string(100, 't') + ")", "parsing boot version failed"},
		raw_failure{"ParenthesisJustBeyondTheRead", ending_at(cmdline_read + 1, short_marker), "parsing boot version failed"},
		raw_failure{"MarkerAtTheLastBytesRead", ending_at(cmdline_read, "U-Boot:") + "1 a 01/01/2001 b t)", "parsing boot version failed"},
		raw_failure{"MarkerJustBeyondTheRead", ending_at(cmdline_read + 1, "U-Boot:") + "1 a 01/01/2001 b t)", "no version string found in the file /proc/cmdline"},
		raw_failure{"OneByte", "U", "no version string found in the file /proc/cmdline"}),
	case_name());

TEST_F(Device, MarkerBeyondTheFirst4096BytesIsNotFound)
{
	// The padding and the blank take 4091 bytes, so the marker starts at byte 4092 and the read
	// ends after "U-Boo".
	cmdline(std::string(4090, 'x') + " U-Boot:1.4.2 a 31/01/2020 b 10:15:00)");
	char text[64];
	EXPECT_EQ(version_get_raw_boot_str(text, sizeof(text)), -1);
	EXPECT_EQ(records(), Strings{raw_record("no version string found in the file /proc/cmdline")});
	// The blank, the marker and the raw text are 38 bytes together, so the closing parenthesis is
	// byte 4089 and everything lies within the read.
	cmdline(std::string(4089 - 38, 'x') + " U-Boot:1.4.2 a 31/01/2020 b 10:15:00)");
	EXPECT_EQ(version_get_raw_boot_str(text, sizeof(text)), 0);
	EXPECT_STREQ(text, example_raw);
}

TEST_F(Device, RawTextThatDoesNotParseStaysInTheBuffer)
{
	cmdline("U-Boot:) rest");
	char text[64];
	ASSERT_EQ(version_get_raw_boot_str(text, sizeof(text)), 0);
	EXPECT_STREQ(text, ")");
	// The raw text is written to the caller's buffer before it is parsed, so a parse failure
	// leaves it there. A failure of the raw call itself leaves the empty text instead.
	EXPECT_EQ(version_get_boot_str(text, sizeof(text)), -1);
	EXPECT_STREQ(text, ")");
	EXPECT_EQ(records(), Strings{record("version_parse_boot_str", "IS_NE check failed: 3 (3 != 1) !!!")});
}

TEST_F(Device, DateThatIsNotDayMonthYearFailsWithTheRawText)
{
	cmdline("U-Boot:1.4.2 a 2020-01-31 b 10:15:00)");
	char text[64];
	EXPECT_EQ(version_get_boot_str(text, sizeof(text)), -1);
	EXPECT_STREQ(text, "1.4.2 a 2020-01-31 b 10:15:00)");
	// Parsing succeeds here with three fields; it is the conversion from day/month/year that
	// fails. The record quotes the failing call as written in the library, so renaming a variable
	// there changes this text.
	EXPECT_EQ(records(), Strings{record("version_get_boot_str",
					    "version_change_date_format_from_firmware(\"%d/%m/%Y\", "
					    "version_boot.date, sizeof(version_boot.date)) failed")});
}

TEST_F(Device, NullAndEmptyBuffersAreRefusedBeforeReading)
{
	cmdline(example_cmdline);
	char text[4] = "abc";
	EXPECT_EQ(version_get_boot_str(nullptr, 16), -1);
	EXPECT_EQ(version_get_raw_boot_str(nullptr, 16), -1);
	EXPECT_EQ(version_get_raw_boot_str(text, 0), -1);
	EXPECT_EQ(version_get_boot_str(text, 0), -1);
	EXPECT_STREQ(text, "abc");
	EXPECT_EQ(device_root_opens("/proc/cmdline"), 0u);
	// Four calls give three records. Each null pointer is reported by the function that was
	// called, the raw function refuses a size of 0 silently, and the display function reports that
	// refusal as a failed raw call.
	EXPECT_EQ(records(), (Strings{record("version_get_boot_str", "PTR_IS_NULL: boot_version_str"),
				      raw_record("PTR_IS_NULL: boot_version_str"), raw_failed}));
}
