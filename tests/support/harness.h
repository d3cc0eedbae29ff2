// The test harness: a fixture device root per test, the captured syslog
// records, the process name and id the records show, and helper calls that
// fail on demand.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device_root.h"
#include "libversion.h"
#include "lh_format.h"

namespace harness {

constexpr char process_name[] = "unit";
constexpr int process_id = 4242;
// The example build record of the sample device.
constexpr char example_version_line[] = "4.2.7 1534 3fa2c91 14:05:09 21/06/2019\n";
// The prefix of a record written by function, with any line: "<unit(4242):function:N> ".
std::string prefix(const std::string &function);
// A whole record: prefix(function) + text.
std::string record(const std::string &function, const std::string &text);

// Records captured so far, each with its source line replaced by "N".
std::vector<std::string> records();
void clear_records();

void set_process(const char *name, int pid);

// The n-th call from now (1 for the next) fails and writes nothing.
void fail_snprintf_call(int n);
void fail_str_add_call(int n);
int snprintf_calls();

// The helper's calls and the records, in order: 'n' process name, 'p'
// process id, 's' a record written.
std::string helper_calls();
int openlog_calls();

// How the helper under test treats a text that does not fit
// (LH_SNPRINTF_OVERFLOW), and what a test expects under each.
lh_overflow overflow();
template <typename T> T by_overflow(T fail_cut, T cut, T fail_untouched, T fail_unterminated)
{
	switch (overflow()) {
	case LH_CUT:
		return cut;
	case LH_FAIL_UNTOUCHED:
		return fail_untouched;
	case LH_FAIL_UNTERMINATED:
		return fail_unterminated;
	default:
		return fail_cut;
	}
}
// The same, where the three failing behaviours expect alike.
template <typename T> T when_cut_or_not(T cut, T failing)
{
	return by_overflow(failing, cut, failing, failing);
}
// Calls of the factory-settings library's factory_settings_get so far.
int factory_gets();

} // namespace harness

// A fresh device root for every test, with nothing in it: an absent file
// makes its open fail.
class Device : public ::testing::Test {
protected:
	void SetUp() override;
	void TearDown() override;

	void write(const std::string &path, const std::string &content);
	void remove(const std::string &path);
	// A directory where the file should be: it opens, but reading fails.
	void make_directory(const std::string &path);
	// A FIFO where the file should be, fed with content by a child process:
	// a stream that can neither tell nor seek.
	void fifo(const std::string &path, const std::string &content);
	// A FIFO that nothing writes to: a reader that opens it blocks for ever.
	void fifo_without_writer(const std::string &path);

	void version_file(const std::string &content) { write("/etc/version", content); }
	void cmdline(const std::string &content) { write("/proc/cmdline", content); }
	void factory(const std::string &content) { write("/etc/factory-settings", content); }

	static std::vector<std::string> records() { return harness::records(); }

private:
	std::string root_;
	pid_t fifo_writer_ = 0;
};

// Table cases name themselves: their name is what a test listing shows.
template <typename Case>
	requires requires(const Case &c) { std::string(c.name); }
void PrintTo(const Case &c, std::ostream *os)
{
	*os << c.name;
}

// Names a parameterised test after its case.
struct case_name {
	template <typename Info> std::string operator()(const Info &info) const
	{
		return info.param.name;
	}
};
