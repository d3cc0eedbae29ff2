// The callers' output buffers, across every function that takes one: a size
// of 0, and what a buffer holds after any failure under any helper.
#include "harness.h"

using harness::record;
using Strings = std::vector<std::string>;

namespace {

using buffer_call = int (*)(char *buf, size_t len);

const version_info example_info = [] {
	version_info info{};
	info.hw = 4;
	info.major = 2;
	info.minor = 7;
	info.build = 1534;
	strcpy(info.revision, "3fa2c91");
	strcpy(info.date, "2019-06-21");
	strcpy(info.time, "14:05:09");
	return info;
}();

const version_boot example_boot = [] {
	version_boot boot{};
	strcpy(boot.version, "2019.07");
	strcpy(boot.date, "2019-07-02");
	strcpy(boot.time, "11:42:17");
	return boot;
}();

} // namespace

struct buffer_function {
	const char *name;
	buffer_call call;
	// With a size of 0:
	int result;
	const char *record; // nullptr: none
	bool reads_version_file;
};

namespace {

const buffer_function functions[] = {
	{"StringizeSw", [](char *b, size_t n) { return version_stringize_sw(b, n, &example_info, 0); }, -1, nullptr, false},
	{"SwStr", version_get_sw_str, -1, nullptr, false},
	{"Str", [](char *b, size_t n) { return version_get_str(b, n, 1); }, 0, nullptr, true},
	{"RevisionStr", version_get_revision_str, 0, nullptr, true},
	{"Date", version_get_date, 0, nullptr, true},
	{"Time", version_get_time, 0, nullptr, true},
	{"StringizeBoot", [](char *b, size_t n) { return version_stringize_boot(b, n, &example_boot); }, -1, nullptr, false},
	{"RawBootStr", version_get_raw_boot_str, -1, nullptr, false},
	{"BootStr", version_get_boot_str, -1, "version_get_boot_str:N> version_get_raw_boot_str(boot_version_str, len) failed", false},
	{"HwStr", version_get_hw_str, -1, nullptr, false},
};

} // namespace

class Buffers : public Device, public ::testing::WithParamInterface<buffer_function> {
protected:
	void SetUp() override
	{
		Device::SetUp();
		version_file(harness::example_version_line);
		cmdline("console=ttyS0 U-Boot: 2019.07 a 02/07/2019 b 11:42:17) quiet");
		factory("board_type=qev2\nhw_version=QEV2-B3\n");
	}
};

// A size of 0 writes nothing; the boot and hardware functions then read
// nothing at all, the cached ones may fill the cache.
TEST_P(Buffers, SizeZeroWritesNothing)
{
	const buffer_function &f = GetParam();
	char buf[4] = {'z', 'z', 'z', 'z'};
	EXPECT_EQ(f.call(buf, 0), f.result);
	EXPECT_EQ(std::string(buf, 4), "zzzz");
	Strings expected;
	if (f.record)
		expected.push_back("<unit(4242):" + std::string(f.record));
	EXPECT_EQ(records(), expected);
	EXPECT_EQ(device_root_opens("/etc/version"), f.reads_version_file ? 1u : 0u);
	EXPECT_EQ(device_root_opens("/proc/cmdline"), 0u);
	EXPECT_EQ(device_root_opens("/etc/factory-settings"), 0u);
}

// Whatever fails (the helper's n-th print, or a text that does not fit) and
// whatever the helper leaves behind, a buffer the function wrote ends
// terminated within len, and nothing past len is touched.
TEST_P(Buffers, EndsTerminatedWithinLenAfterAnyFailure)
{
	const buffer_function &f = GetParam();
	for (size_t len : {1, 2, 5, 9, 64}) {
		for (int failing = 0; failing <= 6; failing++) {
			char buf[80];
			memset(buf, 'z', sizeof(buf));
			harness::fail_snprintf_call(failing);
			f.call(buf, len);
			harness::fail_snprintf_call(0);
			const bool untouched = std::string(buf, len) == std::string(len, 'z');
			EXPECT_TRUE(untouched || memchr(buf, '\0', len) != nullptr)
				<< "len " << len << ", print " << failing << " fails: "
				<< std::string(buf, len);
			EXPECT_EQ(std::string(buf + len, sizeof(buf) - len), std::string(sizeof(buf) - len, 'z'))
				<< "len " << len << ", print " << failing << " fails";
		}
	}
}

INSTANTIATE_TEST_SUITE_P(Table, Buffers, ::testing::ValuesIn(functions), case_name());
