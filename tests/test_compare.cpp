// The one ordering of software versions: version_compare_sw of
// libversion_compare.h, a static inline function of the public headers.
#include "harness.h"
#include "libversion_compare.h"

namespace {

// A record from "hw.major.minor", with a build and a revision.
version_info sw(const char *branch, int build = 0, const char *revision = "abc")
{
	version_info info{};
	EXPECT_EQ(version_get_branch(branch, &info), 0) << branch;
	info.build = build;
	strcpy(info.revision, revision);
	return info;
}

int sign(int order)
{
	return (order > 0) - (order < 0);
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
		order_case{"NegativeNumbers", sw("-1.2.3"), sw("0.0.0"), -1}),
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
	EXPECT_LT(version_compare_natural("", "0"), 0);
	EXPECT_GT(version_compare_natural("\xe9", "z"), 0); // bytes compare unsigned
}
