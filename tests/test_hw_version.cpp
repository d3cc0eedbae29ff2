// The hardware version from the factory settings, and its 16-byte field.
#include <byteswap.h>

#include <vector>

#include "harness.h"

using harness::record;
using Strings = std::vector<std::string>;

namespace {
const std::string get_failed = record("version_get_hw_str", "factory_settings_get(&fs) failed");
}

// The name goes into the test name through case_name(). len is the size of the whole buffer, so
// expected has at most len - 1 characters.
struct hw_case {
	const char *name;
	std::string factory;
	size_t len;
	std::string expected;
};

class HwVersion : public Device, public ::testing::WithParamInterface<hw_case> {};

// A buffer of exactly len bytes on the heap: a write at or past len is an
// overrun that AddressSanitizer and valgrind see.
TEST_P(HwVersion, CopiesTheTextCutToTheBuffer)
{
	const hw_case &c = GetParam();
	factory(c.factory);
	// The filler is not zero, so a missing terminator is not hidden by the buffer's earlier
	// content.
	std::vector<char> text(c.len, 'z');
	ASSERT_EQ(version_get_hw_str(text.data(), text.size()), 0);
	EXPECT_EQ(std::string(text.data()), c.expected);
	EXPECT_EQ(records(), Strings{});
}

// QEV2-B3 has 7 characters: a buffer of 8 holds it with its terminator, one of 7 keeps QEV2-B. The
// "--" of a board without a version is cut by the same rule, to "-" for 2 bytes and to nothing for
// 1. A board_answer line decides over board_type, and any answer but 0 gives "--". The 22
// characters are the longest value accepted, as 23 are refused further down.
INSTANTIATE_TEST_SUITE_P(
	Table, HwVersion,
	::testing::Values(
		hw_case{"Text", "hw_version=HW-3.1\n", 64, "HW-3.1"},
		hw_case{"NativeFormatGiven", "format=132\nhw_version=HW-3.1\nserial=7\n", 64, "HW-3.1"},
		hw_case{"CutToLenMinusOne", "hw_version=ABCDEFGHIJKLMNOPQRST\n", 8, "ABCDEFG"},
		hw_case{"TextOfLenMinusOneFitsExactly", "hw_version=QEV2-B3\n", 8, "QEV2-B3"},
		hw_case{"TextOfLenLosesItsLast", "hw_version=QEV2-B3\n", 7, "QEV2-B"},
		hw_case{"AnyNonZeroBoardAnswerIsTheBoardWithout", "board_answer=-1\nhw_version=HW-3.1\n", 8, "--"},
		hw_case{"BoardAnswerTwo", "board_answer=2\nhw_version=HW-3.1\n", 8, "--"},
		hw_case{"BoardAnswerZeroHasAVersion", "board_type=vqev\nboard_answer=0\nhw_version=HW-3.1\n", 8, "HW-3.1"},
		hw_case{"EmptyText", "hw_version=\n", 64, ""},
		hw_case{"UnterminatedTextStopsAtTheRecord", "hw_version=" + std::string(22, 'h') + "\n", 64, std::string(22, 'h')},
		hw_case{"UnterminatedTextCut", "hw_version=" + std::string(22, 'h') + "\n", 10, std::string(9, 'h')},
		hw_case{"BoardWithoutHardwareVersion", "board_type=vqev\nhw_version=HW-3.1\n", 64, "--"},
		hw_case{"BoardWithoutHardwareVersionLenTwo", "board_type=vqev\n", 2, "-"},
		hw_case{"BoardWithoutHardwareVersionLenOne", "board_type=vqev\n", 1, ""}),
	case_name());

TEST_F(Device, BoardWithoutHardwareVersionDoesNotReadTheSettings)
{
	factory("board_type=vqev\n");
	char text[8];
	ASSERT_EQ(version_get_hw_str(text, sizeof(text)), 0);
	// The board type is asked first and settles the answer, so the settings are not fetched. The
	// second half shows that the counter does move when they are.
	EXPECT_EQ(harness::factory_gets(), 0);
	factory("board_type=other\nhw_version=HW-1\n");
	ASSERT_EQ(version_get_hw_str(text, sizeof(text)), 0);
	EXPECT_STREQ(text, "HW-1");
	EXPECT_EQ(harness::factory_gets(), 1);
}

struct format_case {
	const char *name;
	int32_t format;
};

class HwRecordFormat : public Device, public ::testing::WithParamInterface<format_case> {};

TEST_P(HwRecordFormat, OtherThan132FailsSilently)
{
	factory("format=" + std::to_string(GetParam().format) + "\nhw_version=HW-3.1\n");
	// The earlier content shows that the buffer is emptied even when the call fails.
	char text[16] = "untouched";
	EXPECT_EQ(version_get_hw_str(text, sizeof(text)), -1);
	EXPECT_STREQ(text, "");
	// A record of another format is refused without a log entry, unlike settings that cannot be
	// read, which are logged.
	EXPECT_EQ(records(), Strings{});
}

// The neighbours of 132 show that the comparison is exact. 132 is 0x84, so with its bytes swapped
// it is 0x84000000, which is negative as an int32_t. Such a record is refused, not converted.
INSTANTIATE_TEST_SUITE_P(Table, HwRecordFormat,
			 ::testing::Values(format_case{"OneBelow", 131}, format_case{"OneAbove", 133},
					   format_case{"OtherByteOrder",
						       static_cast<int32_t>(bswap_32(132u))}),
			 case_name());

TEST_F(Device, FactorySettingsThatCannotBeReadAreLogged)
{
	// Three ways to fail follow: no settings at all, a value one character too long, and a line
	// without an equals sign. Each leaves the same single record.
	char text[16] = "untouched";
	EXPECT_EQ(version_get_hw_str(text, sizeof(text)), -1);
	EXPECT_STREQ(text, "");
	factory("hw_version=" + std::string(23, 'h') + "\n");
	EXPECT_EQ(version_get_hw_str(text, sizeof(text)), -1);
	factory("no equals sign\n");
	EXPECT_EQ(version_get_hw_str(text, sizeof(text)), -1);
	EXPECT_EQ(records(), (Strings{get_failed, get_failed, get_failed}));
}

// The stand-in reads every line whole, however long.
TEST_F(Device, LongLinesInTheFactorySettingsAreReadWhole)
{
	// The comment line comes first, so a reader working in fixed pieces would take its tail for a
	// line of its own and fail before reaching hw_version.
	factory("# " + std::string(300, 'c') + "\nhw_version=QEV2-B3\n");
	char text[16];
	ASSERT_EQ(version_get_hw_str(text, sizeof(text)), 0);
	EXPECT_STREQ(text, "QEV2-B3");
	factory("hw_version=QEV2-B3\nboard_type=" + std::string(200, 'b') + "\n");
	EXPECT_EQ(version_get_hw_str(text, sizeof(text)), -1); // a value too long is still refused
}

TEST_F(Device, HwNullAndEmptyBuffer)
{
	factory("hw_version=HW-3.1\n");
	// Neither bad argument may touch this text or fetch the settings. The null pointer is logged,
	// while the length of 0 fails without a record.
	char text[4] = "abc";
	EXPECT_EQ(version_get_hw_str(nullptr, 16), -1);
	EXPECT_EQ(version_get_hw_str(text, 0), -1);
	EXPECT_STREQ(text, "abc");
	EXPECT_EQ(harness::factory_gets(), 0);
	EXPECT_EQ(records(), Strings{record("version_get_hw_str", "PTR_IS_NULL: hw_version_str")});
}

// ---- the 16-byte field ---------------------------------------------------------

struct field_case {
	const char *name;
	std::string text;
	std::string stored; // the characters before the zero bytes
};

class HwField : public Device, public ::testing::WithParamInterface<field_case> {};

TEST_P(HwField, StoresUpToSixteenCharactersThenZeros)
{
	const field_case &c = GetParam();
	// One byte more than the field, as a guard: the last 'z' must survive, which shows that no
	// terminator is written behind 16 characters.
	char field[VERSION_HW_FIELD_SIZE + 1];
	memset(field, 'z', sizeof(field));
	ASSERT_EQ(version_set_hw_str(c.text.c_str(), field), 0);
	std::string expected = c.stored;
	// Pads with zero bytes: "abc" becomes 3 characters and 13 zeros. The comparison then covers
	// all 16 bytes, as std::string does not stop at a zero.
	expected.resize(VERSION_HW_FIELD_SIZE, '\0');
	EXPECT_EQ(std::string(field, VERSION_HW_FIELD_SIZE), expected);
	EXPECT_EQ(field[VERSION_HW_FIELD_SIZE], 'z');
}

// Only the exact text "--" is stored as zeros; "-", "---" and "--x" are kept as they are. A text
// of 16 characters or more fills the field without a terminator, so whoever reads the field must
// limit the length to 16.
INSTANTIATE_TEST_SUITE_P(
	Table, HwField,
	::testing::Values(field_case{"NotApplicableIsAllZero", "--", ""},
			  field_case{"EmptyIsAllZero", "", ""},
			  field_case{"ThreeCharacters", "abc", "abc"},
			  field_case{"SixteenWithoutTerminator", std::string(16, 'p'), std::string(16, 'p')},
			  field_case{"TwentyKeepSixteen", std::string(20, 'p'), std::string(16, 'p')},
			  field_case{"SingleDash", "-", "-"},
			  field_case{"ThreeDashes", "---", "---"},
			  field_case{"DashesAndMore", "--x", "--x"}),
	case_name());

TEST_F(Device, HwFieldNullPointersInParameterOrder)
{
	char field[VERSION_HW_FIELD_SIZE] = "untouched";
	EXPECT_EQ(version_set_hw_str(nullptr, field), -1);
	EXPECT_EQ(version_set_hw_str("abc", nullptr), -1);
	// With both pointers null only the first parameter is logged, since the checks end at the
	// first failure.
	EXPECT_EQ(version_set_hw_str(nullptr, nullptr), -1);
	EXPECT_STREQ(field, "untouched");
	EXPECT_EQ(records(), (Strings{record("version_set_hw_str", "PTR_IS_NULL: hw_str"),
				      record("version_set_hw_str", "PTR_IS_NULL: hw_version"),
				      record("version_set_hw_str", "PTR_IS_NULL: hw_str")}));
}
