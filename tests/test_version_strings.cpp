// Short version strings, the process-wide strings and the field getters.
#include "harness.h"

using harness::record;
using Strings = std::vector<std::string>;

namespace {
// Minor 3 is all digits and loads as a number, while 3rc1 in the next line loads as text; the two
// take different formats in the version string.
constexpr char numeric_minor[] = "1.2.3 45 a1b2c3 12:00:00 31/01/2020\n";
constexpr char text_minor[] = "1.2.3rc1 45 a1b2c3 12:00:00 31/01/2020\n";
const std::string failed_to_get(const char *function)
{
	return record(function, "failed to get version");
}
} // namespace

struct str_case {
	const char *name;
	const char *file;
	int with_build;
	// The size told to the call. The test's own buffer has 128 bytes, so no row may exceed that.
	size_t size;
	const char *expected;
};

class VersionStr : public Device, public ::testing::WithParamInterface<str_case> {};

TEST_P(VersionStr, BuildsTheStringFromTheCache)
{
	const str_case &c = GetParam();
	version_file(c.file);
	char out[128];
	// Without this fill a missing terminator could pass by chance: the row of size 1 is met only
	// if the call writes out[0].
	memset(out, 'z', sizeof(out));
	ASSERT_EQ(version_get_str(out, c.size, c.with_build), 0);
	EXPECT_STREQ(out, c.expected);
	EXPECT_EQ(records(), Strings{});
}

// The size counts the terminator: 4 bytes hold "1.2" and its end. A cut text still returns 0, so
// the caller is not told of the cut.
INSTANTIATE_TEST_SUITE_P(
	Table, VersionStr,
	::testing::Values(str_case{"WithBuild", numeric_minor, 1, 128, "1.2.3 build 45"},
			  str_case{"WithoutBuild", numeric_minor, 0, 128, "1.2.3"},
			  str_case{"AnyNonZeroMeansWithBuild", numeric_minor, -3, 128, "1.2.3 build 45"},
			  str_case{"TextMinorWithBuild", text_minor, 1, 128, "1.2.3rc1 build 45"},
			  str_case{"TextMinorWithoutBuild", text_minor, 0, 128, "1.2.3rc1"},
			  str_case{"CutToTheSize", numeric_minor, 1, 4, "1.2"},
			  str_case{"SizeOne", numeric_minor, 1, 1, ""}),
	case_name());

TEST_F(Device, VersionStrWithoutFileLeavesTheBufferSilently)
{
	char out[8] = "abc";
	EXPECT_EQ(version_get_str(out, sizeof(out), 1), -1);
	EXPECT_STREQ(out, "abc");
	EXPECT_EQ(records(), Strings{});
}

TEST_F(Device, VersionStrNullIsLoggedAndTheFileNotRead)
{
	version_file(numeric_minor);
	EXPECT_EQ(version_get_str(nullptr, 8, 1), -1);
	EXPECT_EQ(records(), Strings{record("version_get_str", "PTR_IS_NULL: out")});
	EXPECT_EQ(device_root_opens("/etc/version"), 0u);
}

struct append_failure {
	const char *name;
	const char *file;
	// Counts the appends of one call: 1 is the version number, 2 the build behind it.
	int failing_call;
	const char *operand;
};

class VersionStrAppendFails : public Device, public ::testing::WithParamInterface<append_failure> {};

TEST_P(VersionStrAppendFails, LogsTheAppendAndLeavesTheBuffer)
{
	const append_failure &c = GetParam();
	version_file(c.file);
	char out[32] = "untouched";
	harness::fail_str_add_call(c.failing_call);
	EXPECT_EQ(version_get_str(out, sizeof(out), 1), -1);
	// In the Build row the first append has already succeeded, yet nothing reaches out: the text
	// is put together elsewhere and handed over when complete.
	EXPECT_STREQ(out, "untouched");
	EXPECT_EQ(records(), Strings{record("version_get_str", std::string(c.operand) + " failed")});
}

INSTANTIATE_TEST_SUITE_P(
	Table, VersionStrAppendFails,
	::testing::Values(
		append_failure{"NumericMinor", numeric_minor, 1,
			       "lh_str_add(&version_str, \"%d.%d.%d\", info->hw, info->major, info->minor)"},
		append_failure{"TextMinor", text_minor, 1,
			       "lh_str_add(&version_str, \"%d.%d.%s\", info->hw, info->major, info->minor_str)"},
		append_failure{"Build", numeric_minor, 2, "lh_str_add(&version_str, \" build %d\", info->build)"}),
	case_name());

// ---- process-wide strings ---------------------------------------------------

TEST_F(Device, StaticStringsAreBuiltOnceEach)
{
	version_file(numeric_minor);
	const char *with_build = version_get_str_static();
	const char *short_str = version_get_str_short_static();
	EXPECT_STREQ(with_build, "1.2.3 build 45");
	EXPECT_STREQ(short_str, "1.2.3");
	remove("/etc/version");
	// Compares addresses, not text: a later call returns the same storage, and does so with the
	// file gone.
	EXPECT_EQ(version_get_str_static(), with_build);
	EXPECT_EQ(version_get_str_short_static(), short_str);
	// The short string was asked for after this one, so the unchanged text shows that the two do
	// not share a buffer.
	EXPECT_STREQ(with_build, "1.2.3 build 45");
	EXPECT_EQ(device_root_opens("/etc/version"), 1u);
	EXPECT_EQ(records(), Strings{});
}

TEST_F(Device, StaticStringsKeepTheirTextWhenTheFileChanges)
{
	version_file(text_minor);
	EXPECT_STREQ(version_get_str_short_static(), "1.2.3rc1");
	version_file(numeric_minor);
	EXPECT_STREQ(version_get_str_short_static(), "1.2.3rc1");
	// Built for the first time after the file changed, yet from the record cached by the first
	// load, which is why rc1 is still there.
	EXPECT_STREQ(version_get_str_static(), "1.2.3rc1 build 45");
}

TEST_F(Device, StaticStringsRetryUntilTheFileIsThere)
{
	EXPECT_STREQ(version_get_str_static(), "");
	EXPECT_STREQ(version_get_str_static(), "");
	EXPECT_STREQ(version_get_str_short_static(), "");
	EXPECT_EQ(records(), (Strings{failed_to_get("version_get_str_static"),
				      failed_to_get("version_get_str_static"),
				      failed_to_get("version_get_str_short_static")}));
	version_file(numeric_minor);
	EXPECT_STREQ(version_get_str_static(), "1.2.3 build 45");
	// Three failed calls and one good one: a failure is not remembered, so the next call opens the
	// file again.
	EXPECT_EQ(device_root_opens("/etc/version"), 4u);
}

TEST_F(Device, StaticStringFailureFollowsTheCalleesRecord)
{
	version_file(numeric_minor);
	harness::fail_str_add_call(1);
	EXPECT_STREQ(version_get_str_short_static(), "");
	EXPECT_EQ(records(), (Strings{record("version_get_str", "lh_str_add(&version_str, \"%d.%d.%d\", "
								"info->hw, info->major, info->minor) failed"),
				      failed_to_get("version_get_str_short_static")}));
	// The empty result was not kept, so the next call builds the string afresh once the append
	// works.
	EXPECT_STREQ(version_get_str_short_static(), "1.2.3");
}

// ---- field getters -----------------------------------------------------------

using getter = int (*)(char *, size_t);

struct getter_case {
	const char *name;
	getter get;
	// Must stay below the 40 bytes of the test's buffer, because the byte at len is read to see
	// that the call wrote nothing past its limit.
	size_t len;
	const char *expected;
};

class FieldGetter : public Device, public ::testing::WithParamInterface<getter_case> {};

TEST_P(FieldGetter, CopiesTheCachedFieldAndZeroFillsTheBuffer)
{
	const getter_case &c = GetParam();
	version_file(numeric_minor);
	char out[40];
	memset(out, 'z', sizeof(out));
	ASSERT_EQ(c.get(out, c.len), 0);
	EXPECT_STREQ(out, c.expected);
	// Everything up to len has to be zero, not just one terminator, so none of the buffer's old
	// bytes survive behind the text.
	for (size_t i = strlen(c.expected); i < c.len; i++)
		EXPECT_EQ(out[i], '\0') << "byte " << i;
	EXPECT_EQ(out[c.len], 'z');
	EXPECT_EQ(records(), Strings{});
}

// A len of 8 leaves 7 characters, so 2020-01-31 becomes 2020-01. A len of 39 exceeds the 31
// characters a time can have, and the zeros must still run to byte 38.
INSTANTIATE_TEST_SUITE_P(
	Table, FieldGetter,
	::testing::Values(getter_case{"Revision", version_get_revision_str, 32, "a1b2c3"},
			  getter_case{"DateAsYearMonthDay", version_get_date, 32, "2020-01-31"},
			  getter_case{"TimeWithZerosToTheEnd", version_get_time, 32, "12:00:00"},
			  getter_case{"DateCutToLenMinusOne", version_get_date, 8, "2020-01"},
			  getter_case{"LenOneGivesEmptyText", version_get_date, 1, ""},
			  getter_case{"LenBeyondTheField", version_get_time, 40 - 1, "12:00:00"}),
	case_name());

TEST_F(Device, GettersWithoutFileAndWithNullBuffer)
{
	for (getter get : {version_get_revision_str, version_get_date, version_get_time}) {
		char out[8] = "abc";
		EXPECT_EQ(get(out, sizeof(out)), -1);
		EXPECT_STREQ(out, "abc");
	}
	EXPECT_EQ(records(), Strings{});
	version_file(numeric_minor);
	EXPECT_EQ(version_get_revision_str(nullptr, 8), -1);
	EXPECT_EQ(version_get_date(nullptr, 8), -1);
	EXPECT_EQ(version_get_time(nullptr, 8), -1);
	EXPECT_EQ(records(), (Strings{record("version_get_revision_str", "PTR_IS_NULL: out"),
				      record("version_get_date", "PTR_IS_NULL: out"),
				      record("version_get_time", "PTR_IS_NULL: out")}));
	// Still the three opens of the failed loads above: the null checks come before the file is
	// read.
	EXPECT_EQ(device_root_opens("/etc/version"), 3u);
}

TEST_F(Device, RevisionGetterGivesAtMostFifteenCharacters)
{
	// The line has four words. The third is split after 15 characters and its rest, fXYZ, fills
	// the place of the time, so 31/01/2020 still lands in the date and the load succeeds. With a
	// separate time in the line, that time would land in the date and the conversion would fail.
	version_file("1.2.3 45 0123456789abcdefXYZ 31/01/2020\n");
	char out[32];
	// The revision read stops after 15; the rest of the word becomes the time.
	ASSERT_EQ(version_get_revision_str(out, sizeof(out)), 0);
	EXPECT_STREQ(out, "0123456789abcde");
	ASSERT_EQ(version_get_time(out, sizeof(out)), 0);
	EXPECT_STREQ(out, "fXYZ");
}
