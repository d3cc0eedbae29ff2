// Calls from many threads at once, as far as the library allows them: the
// stateless functions at any time, the cached ones after one call succeeded.
#include <thread>

#include "harness.h"

using Strings = std::vector<std::string>;

namespace {

// One run_threads makes 8 * 200 = 1600 calls of its body, and t stays within 0 to 7.
constexpr int thread_count = 8;
constexpr int rounds = 200;

// Runs body(thread index) in thread_count threads and counts the failures.
template <typename Body> int run_threads(Body body)
{
	std::vector<std::thread> threads;
	// Atomic because the threads add to it at the same time. The bodies report by return value, so
	// the EXPECT macros stay in the calling thread.
	std::atomic<int> failures{0};
	for (int t = 0; t < thread_count; t++)
		threads.emplace_back([&, t] {
			for (int r = 0; r < rounds; r++)
				if (!body(t))
					failures++;
		});
	// The threads hold references to body and failures, so they must end before this function
	// returns. A std::thread destroyed while joinable would also end the program.
	for (std::thread &thread : threads)
		thread.join();
	return failures.load();
}

} // namespace

TEST_F(Device, StatelessFunctionsRunInManyThreads)
{
	// Both texts are in place before the first thread starts, and the bodies only read them.
	cmdline("U-Boot:1.4.2 a 31/01/2020 b 10:15:00)");
	factory("hw_version=HW-7\n");
	const int failures = run_threads([](int t) {
		version_info info;
		char text[128];
		// The minor is the thread index: thread 3 prints and parses "1.2.3 build 45[a1] ...". Data
		// shared between threads by mistake would show up as the minor of another thread.
		const std::string sw = "1.2." + std::to_string(t) + " build 45[a1] (2020-01-31 12:00:00)";
		if (version_parse_sw_str(sw.c_str(), &info) != 0 || info.minor != t)
			return false;
		if (version_stringize_sw(text, sizeof(text), &info, 0) != 0 || sw != text)
			return false;
		if (version_get_branch("4.2.rc1", &info) != 0 || strcmp(info.minor_str, "rc1"))
			return false;
		version_boot boot;
		if (version_parse_boot_str("1.4.2 (2020-01-31 10:15:00)", &boot, 1) != 0 ||
		    version_stringize_boot(text, sizeof(text), &boot) != 0)
			return false;
		if (version_get_boot_str(text, sizeof(text)) != 0 ||
		    strcmp(text, "1.4.2 (2020-01-31 10:15:00)"))
			return false;
		char field[VERSION_HW_FIELD_SIZE];
		return version_get_hw_str(text, sizeof(text)) == 0 && !strcmp(text, "HW-7") &&
		       version_set_hw_str(text, field) == 0;
	});
	EXPECT_EQ(failures, 0);
	EXPECT_EQ(records(), Strings{});
}

TEST_F(Device, CachedFunctionsRunInManyThreadsOnceFilled)
{
	version_file(harness::example_version_line);
	// These three calls fill the cached values in one thread. ASSERT stops the test here, before
	// the threads would start on an empty cache.
	ASSERT_EQ(version_get_revision(), 0);
	ASSERT_STRNE(version_get_str_static(), "");
	ASSERT_STRNE(version_get_str_short_static(), "");
	const int failures = run_threads([](int) {
		version_info info;
		char text[128];
		return version_get(&info) == 0 && info.build == 1534 && version_get_revision() == 0 &&
		       version_get_sw_str(text, sizeof(text)) == 0 &&
		       version_get_str(text, sizeof(text), 1) == 0 &&
		       !strcmp(version_get_str_static(), "4.2.7 build 1534") &&
		       !strcmp(version_get_str_short_static(), "4.2.7") &&
		       version_get_revision_str(text, sizeof(text)) == 0 &&
		       version_get_date(text, sizeof(text)) == 0 && !strcmp(text, "2019-06-21") &&
		       version_get_time(text, sizeof(text)) == 0;
	});
	EXPECT_EQ(failures, 0);
	// One open for the calls above and the 1600 rounds together: the threads were served from the
	// cache.
	EXPECT_EQ(device_root_opens("/etc/version"), 1u);
}
