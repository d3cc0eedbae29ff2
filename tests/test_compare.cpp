// The one ordering of software versions: version_compare_sw of
// libversion_compare.h, a static inline function of the public headers.
#include <string>
#include <vector>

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

// Records a caller may build that the library's parsers never make.
version_info numeric_minor(int32_t minor, int32_t build = 0, int32_t hw = 4)
{
	version_info info{};
	info.hw = hw;
	info.major = 2;
	info.minor = minor;
	info.build = build;
	return info;
}

version_info text_minor(const char *minor, int32_t flag = 1, int32_t build = 0)
{
	version_info info = numeric_minor(0, build);
	info.minor_is_str = flag;
	strcpy(info.minor_str, minor);
	return info;
}

int sign(int order)
{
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
		order_case{"TextThatGoesOnComesLater", sw("4.2.7"), sw("4.2.7-rc1"), -1}),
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

// Sorting needs a strict weak order, over every record a caller can build:
// numeric minors of any sign and at the limits, empty texts, texts of
// digits alone and texts with signs, under any non-zero text flag.
TEST(Compare, IsAStrictWeakOrderOverEveryKindOfRecord)
{
	std::vector<version_info> records;
	for (const int32_t build : {INT32_MIN, 0, INT32_MAX}) {
		for (const int32_t minor : {INT32_MIN, -5, -4, -3, -1, 0, 7, 10, INT32_MAX})
			records.push_back(numeric_minor(minor, build));
		int32_t flag = 1;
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
				if (same(a, b) && same(b, c) && !same(a, c))
					failures++, ADD_FAILURE() << "equivalence transitive: " << describe(a) << " ~ "
								  << describe(b) << " ~ " << describe(c);
				if (failures > 5)
					return;
			}
		}
	}
}
