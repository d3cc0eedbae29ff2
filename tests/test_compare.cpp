// The one ordering of software versions: version_compare_sw of
// libversion_compare.h, a static inline function of the public headers.
#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "harness.h"
#include "libversion_compare.h"

namespace {

// A record from "hw.major.minor", with a build and a revision.
version_info sw(const char *branch, int build = 0, const char *revision = "abc")
{
	version_info info{};
	// The library's own parser decides whether the minor is a number, as in "4.2.7", or a text, as
	// in "4.2.7b". EXPECT is used because ASSERT cannot stand in a function that returns a value.
	EXPECT_EQ(version_get_branch(branch, &info), 0) << branch;
	info.build = build;
	strcpy(info.revision, revision);
	return info;
}

// Records a caller may build that the library's parsers never make.
version_info numeric_minor(int32_t minor, int32_t build = 0, int32_t hw = 4)
{
	version_info info{};
	info.hw = hw;
	// With the default hw of 4 these records stand beside those of sw("4.2.x"), so that the minor
	// or the build decides the order.
	info.major = 2;
	info.minor = minor;
	info.build = build;
	return info;
}

version_info text_minor(const char *minor, int32_t flag = 1, int32_t build = 0)
{
	version_info info = numeric_minor(0, build);
	// The numeric minor stays 0 while the flag says that the text counts. The text has to fit
	// minor_str, as strcpy does not check.
	info.minor_is_str = flag;
	strcpy(info.minor_str, minor);
	return info;
}

int sign(int order)
{
	// The tests rely on the sign of a comparison and not on its size. Reducing it to -1, 0 or 1
	// lets results be negated and compared with each other: 5 gives 1 - 0 = 1, and -5 gives 0 - 1
	// = -1.
	return (order > 0) - (order < 0);
}

std::string describe(const version_info &v)
{
	return v.minor_is_str ? "text '" + std::string(v.minor_str) + "' build " + std::to_string(v.build)
			      : "numeric " + std::to_string(v.minor) + " build " + std::to_string(v.build) +
					" hw " + std::to_string(v.hw);
}

} // namespace

struct order_case {
	const char *name;
	version_info a, b;
	int expected; // the sign of compare(a, b)
};

class Compare : public ::testing::TestWithParam<order_case> {};

// Both ways round: the order is antisymmetric.
TEST_P(Compare, OrdersBothWays)
{
	const order_case &c = GetParam();
	EXPECT_EQ(sign(version_compare_sw(&c.a, &c.b)), c.expected);
	EXPECT_EQ(sign(version_compare_sw(&c.b, &c.a)), -c.expected);
}

// Minors compare run by run, so "7b" against "10" is settled by 7 < 10 before the letter is seen.
// The end of a text ranks between the tilde and everything else: "7~beta.2" comes before "7", and
// "7-rc1" after it. A numeric minor below zero is not compared as text; it precedes every text
// here, even "-4" and the empty one.
INSTANTIATE_TEST_SUITE_P(
	Table, Compare,
	::testing::Values(
		order_case{"MinorsAsNumbers", sw("4.2.7"), sw("4.2.10"), -1},
		order_case{"NumberBeforeItsTextExtension", sw("4.2.7"), sw("4.2.7b"), -1},
		order_case{"TextMinorBeforeTheNextNumber", sw("4.2.7b"), sw("4.2.10"), -1},
		order_case{"LettersAfterDigits", sw("4.2.rc1"), sw("4.2.7"), 1},
		order_case{"DigitRunsByValue", sw("4.2.rc9"), sw("4.2.rc10"), -1},
		order_case{"LeadingZerosOfARunDoNotCount", sw("4.2.07b"), sw("4.2.7b"), 0},
		order_case{"TextsByteByByte", sw("4.2.beta"), sw("4.2.rc"), -1},
		order_case{"MajorBeforeMinor", sw("4.10.0"), sw("4.9.9"), 1},
		order_case{"HwFirst", sw("5.0.0"), sw("4.99.99", 9999), 1},
		order_case{"BuildLast", sw("4.2.7", 9), sw("4.2.7", 10), -1},
		order_case{"MinorBeforeBuild", sw("4.2.8", 1), sw("4.2.7", 900), 1},
		order_case{"RevisionDoesNotOrder", sw("4.2.7", 1534, "3fa2c91"), sw("4.2.7", 1534, "ffff"), 0},
		order_case{"NegativeNumbers", sw("-1.2.3"), sw("0.0.0"), -1},
		order_case{"NumericMinorBelowZeroBeforeAnyText", numeric_minor(-5), text_minor("-4"), -1},
		order_case{"NumericMinorBelowZeroBeforeTheEmptyText", numeric_minor(INT32_MIN), text_minor(""), -1},
		order_case{"NumericMinorsBelowZeroByValue", numeric_minor(-5), numeric_minor(-3), -1},
		order_case{"AnyNonZeroFlagIsText", text_minor("7b", 2), sw("4.2.7b"), 0},
		order_case{"TextThatGoesOnComesLater", sw("4.2.7"), sw("4.2.7-rc1"), -1},
		order_case{"TildeBeforeTheEnd", sw("4.2.7~beta.2"), sw("4.2.7"), -1},
		order_case{"TildeBeforeEverythingElse", sw("4.2.7~"), sw("4.2.7-"), -1},
		order_case{"LettersBeforeMarks", sw("4.2.7a"), sw("4.2.7.1"), -1},
		order_case{"CaseCounts", sw("4.2.7B"), sw("4.2.7a"), -1},
		order_case{"LongerRunOfDigitsIsLarger", sw("4.2.rc10"), sw("4.2.rc9"), 1},
		order_case{"EqualTextsEndingInDigits", sw("4.2.rc10"), sw("4.2.rc010"), 0},
		order_case{"NumericZeroAgainstAText", numeric_minor(0), text_minor("0a"), -1},
		order_case{"NumericZeroAgainstALetter", numeric_minor(0), text_minor("a"), -1},
		order_case{"NumericAgainstTheSameDigits", numeric_minor(70), text_minor("70"), 0},
		order_case{"NumericZeroAfterATilde", numeric_minor(0), text_minor("~"), 1}),
	case_name());

TEST(Compare, DateAndTimeDoNotOrder)
{
	version_info a = sw("4.2.7", 1534), b = a;
	strcpy(a.date, "2019-06-21");
	strcpy(b.date, "2024-01-01");
	strcpy(b.time, "23:59:59");
	EXPECT_EQ(version_compare_sw(&a, &b), 0);
}

TEST(Compare, NaturalOrderOfTexts)
{
	EXPECT_LT(version_compare_natural("7", "7b"), 0);
	EXPECT_LT(version_compare_natural("7b", "10"), 0);
	EXPECT_GT(version_compare_natural("rc10", "rc9"), 0);
	EXPECT_EQ(version_compare_natural("a01b", "a1b"), 0);
	EXPECT_EQ(version_compare_natural("", "0"), 0); // a run of zeros is the value 0
	EXPECT_GT(version_compare_natural("\xe9", "z"), 0); // bytes beyond ASCII after letters
	// By the ranks used below, '.' is 46 + 256 = 302 and this byte 233 + 256 = 489. Read as a
	// signed char it would be -23, rank 233, and come before the dot.
	EXPECT_GT(version_compare_natural("\xe9", "."), 0); // and in their order, unsigned
}

// A minor that fills its field has no terminator: the text ends there.
TEST(Compare, UnterminatedTextMinorEndsWithItsField)
{
	version_info a = text_minor("");
	memset(a.minor_str, 'b', sizeof(a.minor_str));
	version_info b = text_minor(std::string(63, 'b').c_str());
	memset(b.revision, 'z', sizeof(b.revision)); // what follows the field does not count
	EXPECT_EQ(version_compare_sw(&a, &b), 0);
	// Index 62 is the last of the 63 letters, so the comparison has to reach the end of the text
	// to see the difference.
	b.minor_str[62] = 'c';
	EXPECT_LT(version_compare_sw(&a, &b), 0);
}

namespace {

// The order again, written plainly: the texts as alternate runs of
// non-digits and digits; non-digit runs by the ranks of their bytes (the
// end of a run ranks as the end of the text), digit runs by value.
int rank(int c)
{
	// Callers pass the byte as unsigned char, which isalpha requires. Digits do not get here,
	// since they are split off into runs of their own.
	if (c == '~')
		return -1;
	if (c == 0)
		return 0;
	if (isalpha(c))
		return c;
	// Adding 256 lifts every other byte above all the letters: '.' becomes 302, while 'z' is 122.
	return c + 256;
}

struct runs {
	std::vector<std::string> parts; // non-digits, digits, non-digits, ...
	explicit runs(const std::string &s)
	{
		std::string part;
		// Starting with non-digits puts them at the even indexes and digits at the odd ones. A
		// text that begins with a digit gets an empty first part: "7b" becomes "", "7", "b".
		bool digits = false;
		for (const char c : s) {
			const bool d = c >= '0' && c <= '9';
			if (d != digits) {
				parts.push_back(part);
				part.clear();
				digits = d;
			}
			part += c;
		}
		// The last run has no change of kind after it to push it. For the empty text this gives
		// one empty part.
		parts.push_back(part);
	}
};

int reference_order(const std::string &a, const std::string &b)
{
	const runs x(a), y(b);
	for (size_t i = 0; i < std::max(x.parts.size(), y.parts.size()); i++) {
		// A part that one text lacks counts as empty, which means the end of the text among
		// non-digits and the value 0 among digits. That is how "" and "0" come out equal.
		const std::string p = i < x.parts.size() ? x.parts[i] : "", q = i < y.parts.size() ? y.parts[i] : "";
		if (i % 2 == 0) {
			for (size_t k = 0; k < std::max(p.size(), q.size()); k++) {
				// The shorter run is filled up with 0, the rank of the end. "a" against "a~" is
				// then 0 against -1, so the tilde sorts first.
				const int rp = k < p.size() ? rank(static_cast<unsigned char>(p[k])) : 0;
				const int rq = k < q.size() ? rank(static_cast<unsigned char>(q[k])) : 0;
				if (rp != rq)
					return rp < rq ? -1 : 1;
			}
		} else {
			// Leading zeros are dropped, so "007" becomes "7". For a run of zeros or an empty one
			// find_first_not_of returns npos, which min turns into the size, leaving an empty
			// string.
			const std::string m = p.substr(std::min(p.find_first_not_of('0'), p.size()));
			const std::string n = q.substr(std::min(q.find_first_not_of('0'), q.size()));
			// Without leading zeros the longer run is the larger number, and runs of equal length
			// compare as text. No run is converted to an integer, so none can overflow.
			if (m.size() != n.size())
				return m.size() < n.size() ? -1 : 1;
			if (m != n)
				return m < n ? -1 : 1;
		}
	}
	return 0;
}

// Minors made to reach every branch: digit runs of different lengths and
// with leading zeros, equal texts ending in digits, each rank of byte.
std::vector<std::string> generated_minors(size_t count)
{
	static const char *const pieces[] = {"0", "1", "7", "9", "10", "007", "a", "b", "z", "A", "Z",
					     "rc", "beta", "~", ".", "-", "+"};
	std::vector<std::string> minors;
	// A fixed start makes each run of the tests use the same minors, so a failure can be repeated.
	// The unsigned arithmetic wraps by definition.
	uint32_t state = 2166136261u;
	for (size_t i = 0; i < count; i++) {
		std::string minor;
		state = state * 1664525u + 1013904223u;
		// The two top bits give 0 to 3, so a minor has one to four pieces.
		for (uint32_t n = 1 + (state >> 30); n > 0; n--) {
			state = state * 1664525u + 1013904223u;
			// The higher bits choose the piece because the low bits of such a generator repeat
			// after short periods.
			minor += pieces[(state >> 16) % (sizeof(pieces) / sizeof(pieces[0]))];
		}
		minors.push_back(minor);
	}
	return minors;
}

} // namespace

TEST(Compare, AgreesWithAPlainlyWrittenOrder)
{
	std::vector<std::string> texts = generated_minors(300);
	// Adds the empty text, equal values written with different zeros, and bytes that the pieces do
	// not contain.
	for (const char *t : {"", "0", "00", "7", "07", "rc9", "rc10", "rc010", "\xe9", "_", "B", "a"})
		texts.push_back(t);
	int failures = 0;
	for (const std::string &a : texts)
		for (const std::string &b : texts) {
			// Each text meets every other in both orders, and itself as well.
			const int ours = sign(version_compare_natural(a.c_str(), b.c_str()));
			if (ours != reference_order(a, b) && failures++ < 5)
				ADD_FAILURE() << "'" << a << "' against '" << b << "': " << ours << ", expected "
					      << reference_order(a, b);
			// The two records differ in their minor alone, so comparing them must give the same
			// sign as comparing the bare texts. This ties version_compare_sw to the text order
			// checked above.
			version_info x = text_minor(a.c_str()), y = text_minor(b.c_str());
			if (sign(version_compare_sw(&x, &y)) != ours && failures++ < 5)
				ADD_FAILURE() << "records of '" << a << "' and '" << b << "' order otherwise";
		}
}

// TEXT as one word of sh, whatever it holds: the build directory, and
// TMPDIR in it, may hold a blank or a quote.
static std::string shell_word(const std::string &text)
{
	std::string word = "'";
	for (const char c : text)
		word += c == '\'' ? std::string("'\\''") : std::string(1, c);
	return word + "'";
}

// The order of dpkg --compare-versions on 0.MINOR-0, where MINOR is the
// upstream part's tail and the revision 0 takes the last '-': both ways.
TEST(Compare, AgreesWithDpkg)
{
	if (system("dpkg --version >/dev/null 2>&1") != 0)
		GTEST_SKIP() << "no dpkg";
	const std::vector<std::string> minors = generated_minors(160);
	const std::string pairs_path = std::string(getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp") + "/dpkg-pairs-" +
				       std::to_string(getpid());
	FILE *pairs = fopen(pairs_path.c_str(), "w");
	ASSERT_NE(pairs, nullptr);
	std::vector<std::pair<std::string, std::string>> asked;
	for (size_t i = 0; i + 1 < minors.size(); i += 2) {
		asked.emplace_back(minors[i], minors[i + 1]);
		asked.emplace_back(minors[i], minors[i]);
		fprintf(pairs, "0.%s-0 0.%s-0\n0.%s-0 0.%s-0\n", minors[i].c_str(), minors[i + 1].c_str(),
			minors[i].c_str(), minors[i].c_str());
	}
	fclose(pairs);
	const std::string script = "while read a b; do if dpkg --compare-versions \"$a\" lt \"$b\" 2>/dev/null; then echo -1; "
				   "elif dpkg --compare-versions \"$a\" eq \"$b\" 2>/dev/null; then echo 0; "
				   "elif dpkg --compare-versions \"$a\" gt \"$b\" 2>/dev/null; then echo 1; "
				   "else echo refused; fi; done <" + shell_word(pairs_path);
	FILE *verdicts = popen(script.c_str(), "r");
	ASSERT_NE(verdicts, nullptr);
	char verdict[16];
	size_t compared = 0;
	int failures = 0;
	for (const auto &[a, b] : asked) {
		ASSERT_NE(fgets(verdict, sizeof(verdict), verdicts), nullptr);
		if (strcmp(verdict, "refused\n") == 0)
			continue;
		compared++;
		const int dpkg = atoi(verdict);
		const int ours = sign(version_compare_natural(a.c_str(), b.c_str()));
		const int back = sign(version_compare_natural(b.c_str(), a.c_str()));
		if ((ours != dpkg || back != -dpkg) && failures++ < 5)
			ADD_FAILURE() << "'" << a << "' against '" << b << "': ours " << ours << " and " << back
				      << ", dpkg " << dpkg;
	}
	EXPECT_EQ(pclose(verdicts), 0) << script;
	unlink(pairs_path.c_str());
	EXPECT_GT(compared, asked.size() / 2) << "dpkg refused most pairs";
}

// Sorting needs a strict weak order, over every record a caller can build:
// numeric minors of any sign and at the limits, empty texts, texts of
// digits alone and texts with signs, under any non-zero text flag.
TEST(Compare, IsAStrictWeakOrderOverEveryKindOfRecord)
{
	std::vector<version_info> records;
	// Builds at both limits catch an order made by subtraction, as INT32_MAX - INT32_MIN does not
	// fit in 32 bits.
	for (const int32_t build : {INT32_MIN, 0, INT32_MAX}) {
		for (const int32_t minor : {INT32_MIN, -5, -4, -3, -1, 0, 7, 10, INT32_MAX})
			records.push_back(numeric_minor(minor, build));
		int32_t flag = 1;
		// "2147483648" is one more than INT32_MAX, so its digits have to be compared as digits and
		// not through a 32-bit number.
		for (const char *minor : {"", "0", "00", "7", "07", "7b", "-4", "-5", "+5", "-", "rc1", "7-rc1", "10",
					  "2147483648", "a01b", "a1b", "\xe9"})
			records.push_back(text_minor(minor, flag = flag == 1 ? -1 : 1, build));
	}
	for (const int32_t hw : {INT32_MIN, -1, INT32_MAX})
		records.push_back(numeric_minor(0, 0, hw));

	const auto less = [](const version_info &a, const version_info &b) { return version_compare_sw(&a, &b) < 0; };
	const auto same = [](const version_info &a, const version_info &b) { return version_compare_sw(&a, &b) == 0; };
	int failures = 0;
	for (const version_info &a : records) {
		if (less(a, a))
			failures++, ADD_FAILURE() << "irreflexive: " << describe(a);
		for (const version_info &b : records) {
			if (less(a, b) && less(b, a))
				failures++, ADD_FAILURE() << "antisymmetric: " << describe(a) << ", " << describe(b);
			for (const version_info &c : records) {
				if (less(a, b) && less(b, c) && !less(a, c))
					failures++, ADD_FAILURE() << "transitive: " << describe(a) << " < " << describe(b)
								  << " < " << describe(c);
				// Records that compare equal must form groups, as the numeric 7 and the texts "7"
				// and "07" do. Sorting relies on this as much as on the transitivity of less.
				if (same(a, b) && same(b, c) && !same(a, c))
					failures++, ADD_FAILURE() << "equivalence transitive: " << describe(a) << " ~ "
								  << describe(b) << " ~ " << describe(c);
				// Checked in the innermost loop, since one broken rule can fail for a great many
				// of the triples and flood the output.
				if (failures > 5)
					return;
			}
		}
	}
}
