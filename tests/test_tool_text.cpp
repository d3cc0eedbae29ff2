// version-info's text type (tools/version-info/text.h): what does not fit
// is cut, at the capacity and no further, the cut is told, and a text a C
// call writes is taken up to its terminator, or emptied when the call fails.
#include <locale.h>
#include <wchar.h>

#include <string>

#include <gtest/gtest.h>

#include "tool.h"

using tool::text;

namespace {

struct cut_case {
	const char *name;
	size_t length;
	bool cut;
};

// A case shows as its name (gtest would print its bytes, padding too).
void PrintTo(const cut_case &c, std::ostream *os)
{
	*os << c.name;
}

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
}

// ---- the UTF-8 check, against glibc's decoder -------------------------------

namespace {

// What glibc's mbrtowc makes of the bytes: the length of a valid
// character, or 0 for an invalid or cut sequence. glibc decodes beyond
// U+10FFFF, where RFC 3629 (and the tool) ends: those are invalid here.
size_t glibc_sequence(const std::string &bytes)
{
	mbstate_t state{};
	wchar_t wc = 0;
	const size_t n = mbrtowc(&wc, bytes.data(), bytes.size(), &state);
	if (n == 0)
		return 1; // the NUL character
	if (n == static_cast<size_t>(-1) || n == static_cast<size_t>(-2) || static_cast<unsigned long>(wc) > 0x10ffff)
		return 0;
	return n;
}

class Utf8 : public ::testing::Test {
protected:
	void SetUp() override
	{
		if (!setlocale(LC_CTYPE, "C.UTF-8"))
			GTEST_SKIP() << "no C.UTF-8 locale to check against";
	}
	void TearDown() override { setlocale(LC_CTYPE, "C"); }

	int failures = 0;
	void expect_agreement(const std::string &bytes)
	{
		const size_t ours = tool::utf8_sequence(bytes), glibc = glibc_sequence(bytes);
		if (ours != glibc && failures++ < 10) {
			std::string hex;
			for (const char c : bytes)
				hex += " " + std::to_string(static_cast<unsigned char>(c));
			ADD_FAILURE() << "bytes" << hex << ": ours " << ours << ", glibc " << glibc;
		}
	}
};

std::string bytes(std::initializer_list<int> values)
{
	std::string s;
	for (const int v : values)
		s += static_cast<char>(v);
	return s;
}

} // namespace

TEST_F(Utf8, EveryOneAndTwoByteSequence)
{
	for (int a = 0; a < 256; a++) {
		expect_agreement(bytes({a}));
		for (int b = 0; b < 256; b++)
			expect_agreement(bytes({a, b}));
	}
}

TEST_F(Utf8, EveryThreeByteSequence)
{
	for (int a = 0xe0; a <= 0xef; a++)
		for (int b = 0; b < 256; b++)
			for (int c = 0; c < 256; c++)
				expect_agreement(bytes({a, b, c}));
}

// Four bytes at the ends of each range: the leads, the second byte's
// overlong and top limits, the continuation range; and cut short.
TEST_F(Utf8, FourByteSequencesAtTheirLimits)
{
	const int leads[] = {0xef, 0xf0, 0xf1, 0xf3, 0xf4, 0xf5, 0xf7, 0xf8, 0xff};
	const int seconds[] = {0x7f, 0x80, 0x8f, 0x90, 0xbf, 0xc0};
	const int rest[] = {0x00, 0x7f, 0x80, 0xbf, 0xc0, 0xff};
	for (const int a : leads)
		for (const int b : seconds)
			for (const int c : rest)
				for (const int d : rest) {
					expect_agreement(bytes({a, b, c, d}));
					expect_agreement(bytes({a, b, c}));
				}
}
