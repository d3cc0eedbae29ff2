// What each path takes from the heap: nothing, but for the one string of
// version_get_str and what fopen of the C library takes.
#include "factory_settings.h"
#include "harness.h"

extern "C" {
// Entry points of glibc itself. The replacements below need them, since calling malloc from within
// malloc would recurse without end.
void *__libc_malloc(size_t);
void *__libc_calloc(size_t, size_t);
void *__libc_realloc(void *, size_t);
void __libc_free(void *);
}

namespace {

// Thread-local, so heap calls of other threads do not disturb a measurement.
thread_local bool counting;
thread_local long allocations;
thread_local long live;

// Heap calls of fn, with every allocation it made released again.
template <typename F> long allocations_of(F fn)
{
	// The counters are reset before counting starts, and counting stops before EXPECT_EQ, whose
	// own heap use would be counted otherwise. Blocks left over make live positive, and freeing a
	// block from before the measurement makes it negative.
	allocations = 0;
	live = 0;
	counting = true;
	fn();
	counting = false;
	EXPECT_EQ(live, 0) << "blocks left allocated";
	return allocations;
}

} // namespace

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// No replacement is defined in this case, so the counters would stay at 0. SetUp skips the tests
// for that reason.
constexpr bool heap_is_replaced = true; // the sanitizer owns malloc
#else
constexpr bool heap_is_replaced = false;

extern "C" void *malloc(size_t size)
{
	void *p = __libc_malloc(size);
	if (counting && p)
		allocations++, live++;
	return p;
}

extern "C" void *calloc(size_t n, size_t size)
{
	void *p = __libc_calloc(n, size);
	if (counting && p)
		allocations++, live++;
	return p;
}

extern "C" void *realloc(void *old, size_t size)
{
	void *p = __libc_realloc(old, size);
	// With a null old pointer realloc makes a new block, which adds to both counters. Resizing an
	// existing block counts as an allocation but leaves the number of live blocks alone.
	if (counting && p && !old)
		allocations++, live++;
	else if (counting && p)
		allocations++;
	return p;
}

extern "C" void free(void *p)
{
	// Freeing a null pointer is allowed and releases nothing, so it must not lower live.
	if (counting && p)
		live--;
	__libc_free(p);
}
#endif

class Heap : public Device {
protected:
	void SetUp() override
	{
		// Valgrind sets this variable for the programs it runs, and it puts its own malloc in
		// place as the sanitizers do.
		if (heap_is_replaced || getenv("VALGRIND_LAUNCHER"))
			GTEST_SKIP() << "malloc is not ours to count here";
		Device::SetUp();
		version_file(harness::example_version_line);
		cmdline("U-Boot:1.4.2 a 31/01/2020 b 10:15:00)");
		factory("hw_version=HW-7\n");
	}

	long bare_file_read()
	{
		// Reads the version file with plain C library calls, as a yardstick for the library. An
		// ASSERT in the lambda leaves only the lambda, not the test.
		return allocations_of([this] {
			// Each width in the format below is one less than its array, to leave room for the
			// terminator.
			char a[32], b[16], c[32], d[32];
			int build;
			FILE *f = fopen("/etc/version", "r");
			ASSERT_NE(f, nullptr);
			ASSERT_EQ(fscanf(f, "%31s %d %15s %31s %31s", a, &build, b, c, d), 5);
			fclose(f);
		});
	}
};

TEST_F(Heap, FirstLoadTakesWhatFopenTakes)
{
	bare_file_read(); // whatever the C library sets up once
	const long floor = bare_file_read();
	// A floor of 0 would mean that the replacements are not in use, and the tests that expect 0
	// would then prove nothing.
	ASSERT_GT(floor, 0) << "the counting does not see fopen";
	EXPECT_EQ(allocations_of([] { version_get_revision(); }), floor);
}

TEST_F(Heap, CachedAndTextCallsTakeNothing)
{
	// The caches are filled before counting starts, so the file read is not part of the result.
	ASSERT_EQ(version_get_revision(), 0);
	ASSERT_STRNE(version_get_str_static(), "");
	ASSERT_STRNE(version_get_str_short_static(), "");
	const long taken = allocations_of([] {
		version_info info;
		version_boot boot;
		char text[128];
		version_get(&info);
		version_get_sw_str(text, sizeof(text));
		version_stringize_sw(text, sizeof(text), &info, 1);
		version_parse_sw_str("1.2.3 build 45[a1] (d t)", &info);
		version_get_branch("1.2.3", &info);
		version_get_str_static();
		version_get_str_short_static();
		version_get_revision_str(text, sizeof(text));
		version_get_date(text, sizeof(text));
		version_get_time(text, sizeof(text));
		version_parse_boot_str("1.4.2 (d t)", &boot, 1);
		version_stringize_boot(text, sizeof(text), &boot);
		char field[VERSION_HW_FIELD_SIZE];
		version_set_hw_str("HW", field);
	});
	EXPECT_EQ(taken, 0);
}

TEST_F(Heap, VersionStringTakesOneGrowingStringAndReleasesIt)
{
	ASSERT_EQ(version_get_revision(), 0);
	char text[128];
	// One allocation for each append of the helper.
	EXPECT_EQ(allocations_of([&] { version_get_str(text, sizeof(text), 0); }), 1);
	// The text with the build number takes two appends and the one without it takes a single one.
	// allocations_of checks the release.
	EXPECT_EQ(allocations_of([&] { version_get_str(text, sizeof(text), 1); }), 2);
}

TEST_F(Heap, BootAndHardwareTakeOnlyWhatTheFactoryLibraryTakes)
{
	// The calls into the factory library are measured alone first. The boot texts may cost one
	// board query, the hardware text a board query plus one read of the settings.
	const long board = allocations_of([] { factory_settings_board_type_is_vqev(); });
	const long settings = allocations_of([] {
		factory_settings fs;
		factory_settings_get(&fs);
	});
	char text[128];
	EXPECT_EQ(allocations_of([&] { version_get_raw_boot_str(text, sizeof(text)); }), board);
	EXPECT_EQ(allocations_of([&] { version_get_boot_str(text, sizeof(text)); }), board);
	EXPECT_EQ(allocations_of([&] { version_get_hw_str(text, sizeof(text)); }), board + settings);
}
