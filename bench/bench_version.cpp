// Each family of calls beside its floor, the least work it could do, in the
// same run; the table at the end gives the ratios against their targets.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <string>

#include "bench_floor.h"
#include "factory_settings.h"
#include "libversion.h"
#include "qevhelpers.h"

// The device answers the board type from memory; the stand-in reads its
// file on every call, which would measure the stand-in, not this library.
extern "C" int factory_settings_board_type_is_vqev(void)
{
	return 0;
}

namespace {

constexpr char sw_text[] = "4.2.7 build 1534[3fa2c91] (2019-06-21 14:05:09)";
constexpr char boot_display[] = "2019.07 (2019-07-02 11:42:17)";
// The same build as boot_display in the raw form: leading blank, day/month/year date, and a filler
// word before the date and the time.
constexpr char boot_raw[] = " 2019.07 a 02/07/2019 b 11:42:17)";

// ---- cached calls -------------------------------------------------------------

void call_version_get(benchmark::State &state)
{
	version_info info;
	for (auto _ : state) {
		version_get(&info);
		benchmark::DoNotOptimize(info);
	}
}

void floor_version_get(benchmark::State &state)
{
	static version_info cached;
	version_info info;
	for (auto _ : state) {
		// Passing the address out makes the compiler assume cached may have changed, so the
		// 160-byte copy below is really done in every iteration.
		benchmark::DoNotOptimize(&cached);
		memcpy(&info, &cached, sizeof(info));
		benchmark::DoNotOptimize(info);
	}
}

void call_version_get_str_static(benchmark::State &state)
{
	for (auto _ : state)
		benchmark::DoNotOptimize(version_get_str_static());
}

void floor_version_get_str_static(benchmark::State &state)
{
	for (auto _ : state)
		benchmark::DoNotOptimize(bench_floor_static_pointer());
}

// ---- parsers: one composition and one sscanf ----------------------------------

void call_version_parse_sw_str(benchmark::State &state)
{
	version_info info;
	for (auto _ : state)
		benchmark::DoNotOptimize(version_parse_sw_str(sw_text, &info));
}

void floor_version_parse_sw_str(benchmark::State &state)
{
	version_info info;
	for (auto _ : state) {
		char fmt[64];
		// Composes "%d.%d.%63s %*s %d[%15[0-9a-fA-F]] (%31s %31[^)]s": doubled percent signs
		// become single ones, and each width is one less than its array, leaving room for the
		// terminator. On sw_text the scan gives 4, 2, "7", skips "build", then 1534, "3fa2c91",
		// "2019-06-21" and "14:05:09", so sscanf returns 7. The last s is a literal that meets ')'
		// and ends the scan.
		_lh_snprintf(fmt, sizeof(fmt), "%%d.%%d.%%%zus %%*s %%d[%%%zu[0-9a-fA-F]] (%%%zus %%%zu[^)]s",
			     size_t{63}, size_t{15}, size_t{31}, size_t{31});
		benchmark::DoNotOptimize(sscanf(sw_text, fmt, &info.hw, &info.major, info.minor_str,
						&info.build, info.revision, info.date, info.time));
	}
}

template <int stringized> void call_version_parse_boot_str(benchmark::State &state)
{
	version_boot boot;
	const char *text = stringized ? boot_display : boot_raw;
	for (auto _ : state)
		benchmark::DoNotOptimize(version_parse_boot_str(text, &boot, stringized));
}

template <int stringized> void floor_version_parse_boot_str(benchmark::State &state)
{
	version_boot boot;
	const char *text = stringized ? boot_display : boot_raw;
	const char *templ = stringized ? "%%%zus (%%%zus %%%zu[^)]s" : "%%%zus %%*s %%%zus %%*s %%%zu[^)]s";
	for (auto _ : state) {
		char fmt[64];
		// The raw template becomes "%127s %*s %31s %*s %31[^)]s". On boot_raw, %127s passes over
		// the leading blank and takes "2019.07", the two %*s drop "a" and "b", and the date and
		// time bring the count to 3.
		_lh_snprintf(fmt, sizeof(fmt), templ, size_t{127}, size_t{31}, size_t{31});
		benchmark::DoNotOptimize(sscanf(text, fmt, boot.version, boot.date, boot.time));
	}
}

void call_version_get_branch(benchmark::State &state)
{
	version_info info;
	for (auto _ : state)
		benchmark::DoNotOptimize(version_get_branch("4.2.7", &info));
}

void floor_version_get_branch(benchmark::State &state)
{
	version_info info;
	for (auto _ : state) {
		char fmt[32];
		// Gives "%d.%d.%63s", which reads "4.2.7" as 4, 2 and the text "7"; the minor stays text
		// here, with no conversion to a number.
		_lh_snprintf(fmt, sizeof(fmt), "%%d.%%d.%%%lus", 63ul);
		benchmark::DoNotOptimize(sscanf("4.2.7", fmt, &info.hw, &info.major, info.minor_str));
	}
}

// ---- printers: a plain print of the same record is their floor ---------------------

const version_info sample_info = [] {
	// Runs during static initialization, before main sets VERSION_DEVICE_ROOT, so it may only use
	// calls that work from the text they are given. The call and its floor then print the same
	// record.
	version_info info{};
	version_parse_sw_str(sw_text, &info);
	return info;
}();

const version_boot sample_boot = [] {
	version_boot boot{};
	version_parse_boot_str(boot_display, &boot, 1);
	return boot;
}();

void call_version_stringize_sw(benchmark::State &state)
{
	char text[128];
	for (auto _ : state)
		benchmark::DoNotOptimize(version_stringize_sw(text, sizeof(text), &sample_info, 0));
}

void floor_version_stringize_sw(benchmark::State &state)
{
	char text[128];
	const version_info &info = sample_info;
	for (auto _ : state) {
		char minor[64], fmt[64];
		// Reads the number side of the union, which holds the minor only while minor_is_str is 0;
		// keep a plain number as the minor in sw_text.
		_lh_snprintf(minor, sizeof(minor), "%d", info.minor);
		// This print only turns the doubled percent signs into single ones; the next one uses the
		// result as its format and writes the 47 characters of sw_text again.
		_lh_snprintf(fmt, sizeof(fmt), "%%d.%%d.%%s build %%d[%%s] (%%s %%s)");
		benchmark::DoNotOptimize(_lh_snprintf(text, sizeof(text), fmt, info.hw, info.major, minor,
						      info.build, info.revision, info.date, info.time));
	}
}

void call_version_stringize_boot(benchmark::State &state)
{
	char text[256];
	for (auto _ : state)
		benchmark::DoNotOptimize(version_stringize_boot(text, sizeof(text), &sample_boot));
}

void floor_version_stringize_boot(benchmark::State &state)
{
	// The longest text is 127 + 2 + 31 + 1 + 31 + 1 = 193 characters, so a full record fits with
	// its terminator.
	char text[256];
	const version_boot &boot = sample_boot;
	for (auto _ : state)
		benchmark::DoNotOptimize(
			_lh_snprintf(text, sizeof(text), "%s (%s %s)", boot.version, boot.date, boot.time));
}

// ---- reads ----------------------------------------------------------------------

void call_version_get_raw_boot_str(benchmark::State &state)
{
	char text[256];
	for (auto _ : state)
		benchmark::DoNotOptimize(version_get_raw_boot_str(text, sizeof(text)));
}

void floor_version_get_raw_boot_str(benchmark::State &state)
{
	for (auto _ : state) {
		char cmdline[4097];
		const int fd = open("/proc/cmdline", O_RDONLY);
		const ssize_t got = read(fd, cmdline, 4096);
		close(fd);
		// The array has one byte more than is read, so a full read of 4096 still leaves index 4096
		// for the terminator. A failed read returns -1, which is taken as 0 and leaves an empty
		// text to search.
		cmdline[got > 0 ? got : 0] = '\0';
		const char *marker = strstr(cmdline, "U-Boot:");
		benchmark::DoNotOptimize(marker ? strchr(marker, ')') : nullptr);
	}
}

void call_version_get_hw_str(benchmark::State &state)
{
	char text[64];
	for (auto _ : state)
		benchmark::DoNotOptimize(version_get_hw_str(text, sizeof(text)));
}

void floor_version_get_hw_str(benchmark::State &state)
{
	factory_settings fs;
	for (auto _ : state) {
		benchmark::DoNotOptimize(factory_settings_board_type_is_vqev());
		benchmark::DoNotOptimize(factory_settings_get(&fs));
	}
}

// The first load needs an empty cache: every iteration loads a fresh copy of
// the library and times the load alone.
void call_first_load(benchmark::State &state)
{
	for (auto _ : state) {
		// RTLD_NOW binds the copy's functions here, outside the timed part, and RTLD_LOCAL keeps
		// its symbols apart from those of the library this program already uses.
		void *lib = dlopen(LIBVERSION_COPY, RTLD_NOW | RTLD_LOCAL);
		if (!lib) {
			state.SkipWithError(dlerror());
			break;
		}
		auto load = reinterpret_cast<int (*)(void)>(dlsym(lib, "version_get_revision"));
		// Untimed: fault in the fresh copy's code, as a process that
		// has run anything of the library has.
		auto parse = reinterpret_cast<decltype(version_parse_sw_str) *>(dlsym(lib, "version_parse_sw_str"));
		// The warm-up must not itself load /etc/version, or load() below would find the cache
		// filled and the timing would be that of a cached call.
		version_info scratch;
		benchmark::DoNotOptimize(parse(sw_text, &scratch));
		const auto start = std::chrono::steady_clock::now();
		benchmark::DoNotOptimize(load());
		const auto stop = std::chrono::steady_clock::now();
		// The time is handed over in seconds and counts only because main calls UseManualTime for
		// this family; without that the dlopen and dlclose would be measured too.
		state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
		dlclose(lib);
	}
}

void floor_first_load(benchmark::State &state)
{
	for (auto _ : state) {
		// The same untimed dlopen as the call's, for the same cold caches.
		dlclose(dlopen(LIBVERSION_COPY, RTLD_NOW | RTLD_LOCAL));
		char branch[32], revision[16], time[32], date[32];
		int build;
		const auto start = std::chrono::steady_clock::now();
		FILE *file = fopen("/etc/version", "r");
		// The order is time before date, and the widths 31 and 15 are one less than the arrays
		// they fill.
		benchmark::DoNotOptimize(fscanf(file, "%31s %d %15s %31s %31s", branch, &build, revision, time, date));
		fclose(file);
		const auto stop = std::chrono::steady_clock::now();
		state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
	}
}

struct family {
	// Part of the key under which times are kept, so two families must not share a name.
	const char *name;
	void (*call)(benchmark::State &);
	void (*floor)(benchmark::State &);
	// The highest accepted ratio of call to floor: 1.15 lets the call take 15% longer.
	double target;
	// Must be true exactly where both functions report their own time with SetIterationTime; it
	// also changes the benchmark's registered name.
	bool manual_time;
};

const family families[] = {
	{"version_get (cached)", call_version_get, floor_version_get, 1.5, false},
	{"version_get_str_static (filled)", call_version_get_str_static, floor_version_get_str_static, 1.5, false},
	{"version_parse_sw_str", call_version_parse_sw_str, floor_version_parse_sw_str, 1.15, false},
	{"version_parse_boot_str (display)", call_version_parse_boot_str<1>, floor_version_parse_boot_str<1>, 1.15, false},
	{"version_parse_boot_str (raw)", call_version_parse_boot_str<0>, floor_version_parse_boot_str<0>, 1.15, false},
	{"version_get_branch", call_version_get_branch, floor_version_get_branch, 1.15, false},
	{"version_stringize_sw", call_version_stringize_sw, floor_version_stringize_sw, 1.1, false},
	{"version_stringize_boot", call_version_stringize_boot, floor_version_stringize_boot, 1.1, false},
	{"version_get_raw_boot_str", call_version_get_raw_boot_str, floor_version_get_raw_boot_str, 1.2, false},
	{"version_get_hw_str", call_version_get_hw_str, floor_version_get_hw_str, 1.2, false},
	{"first load of the cache", call_first_load, floor_first_load, 1.2, true},
};

// Keeps the least time per iteration of each benchmark's repetitions: on a
// shared machine the least is the one least disturbed.
class collecting_reporter : public benchmark::ConsoleReporter {
public:
	void ReportRuns(const std::vector<Run> &runs) override
	{
		ConsoleReporter::ReportRuns(runs);
		for (const Run &run : runs) {
			// With repetitions the library also reports mean, median and deviation as runs. A
			// deviation is usually far below any real time and would be kept as the least.
			if (run.run_type != Run::RT_Iteration)
				continue;
			const std::string name = run.run_name.str();
			const double time = run.GetAdjustedRealTime();
			// The count test must come first, since times[name] would insert 0 for a new name and
			// no later time could be below it. Repetitions of 12.4, 11.9 and 12.1 leave 11.9.
			if (!times.count(name) || time < times[name])
				times[name] = time;
		}
	}
	std::map<std::string, double> times;
};

} // namespace

int main(int argc, char **argv)
{
	// Has to precede the first library call that reads a device file, because the record is cached
	// for the process once loaded. The check below also does that load and fills the static
	// string, so the cached families never time a first call.
	setenv("VERSION_DEVICE_ROOT", SAMPLE_DEVICE, 1);
	if (version_get_revision() != 0 || version_get_str_static()[0] == '\0') {
		fprintf(stderr, "bench: the sample device's /etc/version does not load\n");
		return 1;
	}

	for (const family &f : families) {
		for (auto [role, fn] : {std::pair{"call", f.call}, std::pair{"floor", f.floor}}) {
			auto *b = benchmark::RegisterBenchmark((std::string(role) + "/" + f.name).c_str(), fn);
			// The library then adds "/manual_time" to the name, which the table has to add again
			// to find the result.
			if (f.manual_time)
				b->UseManualTime();
		}
	}
	// Five repetitions unless asked otherwise.
	std::vector<char *> args(argv, argv + argc);
	// A writable array, because Initialize takes char pointers and not constant text. The 23 below
	// is the length of the option's name without "=", so any value given by the user matches.
	char repetitions[] = "--benchmark_repetitions=5";
	bool asked = false;
	for (char *arg : args)
		asked = asked || !strncmp(arg, "--benchmark_repetitions", 23);
	if (!asked)
		args.push_back(repetitions);
	int count = static_cast<int>(args.size());
	// Takes out the options it recognises and lowers count to match.
	benchmark::Initialize(&count, args.data());
	collecting_reporter reporter;
	benchmark::RunSpecifiedBenchmarks(&reporter);

	printf("\n%-34s %12s %12s %7s %7s\n", "family", "call ns", "floor ns", "ratio", "target");
	for (const family &f : families) {
		const std::string name = f.name;
		const std::string suffix = f.manual_time ? "/manual_time" : "";
		const std::string call = "call/" + name + suffix;
		const std::string floor = "floor/" + name + suffix;
		// A family is left out when either half has no result, as when a benchmark filter picked
		// only one of them.
		if (!reporter.times.count(call) || !reporter.times.count(floor))
			continue;
		// The ratio of the two least times: 24 ns against 20 ns is 1.20, which is over a target of
		// 1.15. That only marks the line; the exit status stays 0.
		const double ratio = reporter.times[call] / reporter.times[floor];
		printf("%-34s %12.1f %12.1f %7.2f %7.2f%s\n", f.name, reporter.times[call],
		       reporter.times[floor], ratio, f.target, ratio <= f.target ? "" : "  (over)");
	}
	benchmark::Shutdown();
	return 0;
}
