// version-info's text type (tools/version-info/text.h): what does not fit
// is cut, at the capacity and no further, the cut is told, and a text a C
// call writes is taken up to its terminator, or emptied when the call fails.
#include <string>

#include <gtest/gtest.h>

#include "text.h"

using tool::text;

namespace {

struct cut_case {
	const char *name;
	size_t length;
	bool cut;
};

class TextCut : public ::testing::TestWithParam<cut_case> {};

} // namespace

// A text of 8 bytes holds 7 characters and the terminator.
TEST_P(TextCut, KeepsWhatFitsAndSaysWhetherItCut)
{
	const cut_case &c = GetParam();
	const std::string s(c.length, 'x');
	text<8> t(s);
	EXPECT_EQ(std::string(t.view()), s.substr(0, 7));
	EXPECT_EQ(t.size(), std::min<size_t>(c.length, 7));
	EXPECT_EQ(t.c_str()[t.size()], '\0');
	EXPECT_EQ(t.cut(), c.cut);
	t += "y"; // a full text takes nothing more
	EXPECT_EQ(t.size(), std::min<size_t>(c.length + 1, 7));
	EXPECT_EQ(t.cut(), c.length + 1 > 7);
}

INSTANTIATE_TEST_SUITE_P(Table, TextCut,
			 ::testing::Values(cut_case{"OneBelowTheCapacity", 6, false}, cut_case{"AtTheCapacity", 7, false},
					   cut_case{"OneBeyond", 8, true}, cut_case{"FarBeyond", 100, true}),
			 [](const auto &info) { return std::string(info.param.name); });

TEST(Text, AppendsPieceByPiece)
{
	text<16> t;
	EXPECT_TRUE(t.empty());
	t += "ab";
	t += 'c';
	t.append("de");
	EXPECT_EQ(std::string(t.view()), "abcde");
	EXPECT_FALSE(t.empty());
	EXPECT_FALSE(t.cut());
}

TEST(Text, FillTakesTheTextUpToItsTerminator)
{
	text<8> t("old");
	EXPECT_TRUE(t.fill([](char *buf, size_t len) {
		EXPECT_EQ(len, 8u);
		memcpy(buf, "ab\0cd", 6);
		return 0;
	}));
	EXPECT_EQ(std::string(t.view()), "ab");
}

TEST(Text, FillEndsAnUnterminatedTextAtTheCapacity)
{
	text<8> t;
	EXPECT_TRUE(t.fill([](char *buf, size_t len) {
		memset(buf, 'z', len);
		return 0;
	}));
	EXPECT_EQ(std::string(t.view()), "zzzzzzz");
}

TEST(Text, FailedFillLeavesTheTextEmpty)
{
	text<8> t("old");
	EXPECT_FALSE(t.fill([](char *buf, size_t len) {
		memset(buf, 'z', len); // whatever the call left
		return -1;
	}));
	EXPECT_TRUE(t.empty());
	EXPECT_STREQ(t.c_str(), "");
	EXPECT_FALSE(text<8>().fill([](char *, size_t) { return -1; })); // untouched: empty too
}

TEST(Text, SliceStaysInside)
{
	EXPECT_EQ(tool::slice("abc", 1), "bc");
	EXPECT_EQ(tool::slice("abc", 1, 1), "b");
	EXPECT_EQ(tool::slice("abc", 5), "");
	EXPECT_EQ(tool::slice("abc", 2, 5), "c");
	EXPECT_TRUE(tool::begins_with("abc", "ab"));
	EXPECT_FALSE(tool::begins_with("a", "ab"));
}
