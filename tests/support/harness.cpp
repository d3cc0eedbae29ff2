/*
 * Stands in for the system's syslog functions and for helper calls of the library under test, and
 * gives each test a device root of its own. Log calls of every form end in capture(), which stores
 * the record in memory, where records() reads it back with the line number masked. The print
 * helpers count down an armed failure before doing the real work. Device::SetUp builds a temporary
 * directory, points VERSION_DEVICE_ROOT at it and clears the records; TearDown takes it apart
 * again.
 */
#include "harness.h"

#include <dlfcn.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <syslog.h>
#include <unistd.h>

#include <fstream>
#include <mutex>
#include <regex>

#include "factory_settings.h"
#include "lh_format.h"

namespace {

struct captured_record {
	int priority;
	std::string text;
};

// Guards captured and helper_sequence together, so that the sequence and the list of records
// agree. The process name, the pid and the armed failures are not under it.
std::mutex records_mutex;
std::vector<captured_record> captured;

const char *current_name = harness::process_name;
int current_pid = harness::process_id;
int snprintf_fail_at;
int str_add_fail_at;
int snprintf_count;
int factory_get_count;
int openlog_count;
// 'n' for each process-name query, 'p' for each pid query, 's' for each record.
std::string helper_sequence;

void capture(int priority, const char *format, va_list ap)
{
	// A record longer than 2047 bytes is cut here.
	char text[2048];
	vsnprintf(text, sizeof(text), format, ap);
	std::lock_guard<std::mutex> lock(records_mutex);
	captured.push_back({priority, text});
	helper_sequence += 's';
}

void sequence(char call)
{
	std::lock_guard<std::mutex> lock(records_mutex);
	helper_sequence += call;
}

// Counts down an armed failure; true on the call that is to fail.
bool fails_now(int &fail_at)
{
	// Armed with 2, the first call leaves 1 and passes, the second reaches 0 and fails. At 0 the
	// left side stops the countdown, so one arming fails one call and 0 means disarmed.
	return fail_at > 0 && --fail_at == 0;
}

} // namespace

// ---- interposers of the system's syslog and the helper library ----------

extern "C" {

void syslog(int priority, const char *format, ...)
{
	va_list ap;
	va_start(ap, format);
	capture(priority, format, ap);
	va_end(ap);
}

void vsyslog(int priority, const char *format, va_list ap)
{
	capture(priority, format, ap);
}

// With _FORTIFY_SOURCE, glibc's headers turn syslog() into this call; the unnamed int is its
// fortify flag.
void __syslog_chk(int priority, int, const char *format, ...)
{
	va_list ap;
	va_start(ap, format);
	capture(priority, format, ap);
	va_end(ap);
}

void __vsyslog_chk(int priority, int, const char *format, va_list ap)
{
	capture(priority, format, ap);
}

void openlog(const char *, int, int)
{
	__atomic_add_fetch(&openlog_count, 1, __ATOMIC_RELAXED);
}

const char *lh_process_self_name_get(void)
{
	sequence('n');
	return current_name;
}

int lh_process_self_pid_get(void)
{
	sequence('p');
	return current_pid;
}

int _lh_snprintf(char *buf, size_t size, const char *format, ...)
{
	__atomic_add_fetch(&snprintf_count, 1, __ATOMIC_RELAXED);
	if (fails_now(snprintf_fail_at)) {
		lh_failure_leaves(buf, size);
		return -1;
	}
	va_list ap;
	va_start(ap, format);
	const int rc = lh_vformat(buf, size, format, ap);
	va_end(ap);
	return rc;
}

int lh_str_add(char **str, const char *format, ...)
{
	if (fails_now(str_add_fail_at))
		return lh_str_add_fails(str);
	va_list ap;
	va_start(ap, format);
	const int rc = lh_vstr_add(str, format, ap);
	va_end(ap);
	return rc;
}

int factory_settings_get(struct factory_settings *fs)
{
	using get_fn = int (*)(struct factory_settings *);
	// RTLD_NEXT finds the definition that comes after this one; calling the function by its name
	// would recurse. The lookup runs once, on the first call.
	static const get_fn real = reinterpret_cast<get_fn>(dlsym(RTLD_NEXT, "factory_settings_get"));
	__atomic_add_fetch(&factory_get_count, 1, __ATOMIC_RELAXED);
	return real(fs);
}

} // extern "C"

namespace harness {

// Built from the default name and pid, so it does not follow set_process().
std::string prefix(const std::string &function)
{
	return "<" + std::string(process_name) + "(" + std::to_string(process_id) + "):" + function +
	       ":N> ";
}

std::string record(const std::string &function, const std::string &text)
{
	return prefix(function) + text;
}

std::vector<std::string> records()
{
	// Turns "<unit(4242):version_get_date:57> " into "<unit(4242):version_get_date:N> ", so that
	// expectations survive moved source lines.
	static const std::regex line_number("^(<[^>]*:)[0-9]+> ");
	std::lock_guard<std::mutex> lock(records_mutex);
	std::vector<std::string> texts;
	for (const captured_record &r : captured) {
		EXPECT_EQ(r.priority, LOG_ERR) << r.text;
		texts.push_back(std::regex_replace(r.text, line_number, "$1N> ",
						   std::regex_constants::format_first_only));
	}
	return texts;
}

// The call counters and armed failures stay as they are: a test that counts calls compares against
// a value taken before.
void clear_records()
{
	std::lock_guard<std::mutex> lock(records_mutex);
	captured.clear();
	helper_sequence.clear();
}

std::string helper_calls()
{
	std::lock_guard<std::mutex> lock(records_mutex);
	return helper_sequence;
}

int openlog_calls()
{
	return __atomic_load_n(&openlog_count, __ATOMIC_RELAXED);
}

lh_overflow overflow()
{
	return lh_overflow_mode();
}

void set_process(const char *name, int pid)
{
	// The pointer is kept, not the text: name must outlive every later record.
	current_name = name;
	current_pid = pid;
}

void fail_snprintf_call(int n)
{
	snprintf_fail_at = n;
}

void fail_str_add_call(int n)
{
	str_add_fail_at = n;
}

int snprintf_calls()
{
	return __atomic_load_n(&snprintf_count, __ATOMIC_RELAXED);
}

int factory_gets()
{
	return __atomic_load_n(&factory_get_count, __ATOMIC_RELAXED);
}

} // namespace harness

// ---- the device root ----------------------------------------------------

void Device::SetUp()
{
	const char *tmp = getenv("TMPDIR");
	std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/libversion-test-XXXXXX";
	// mkdtemp replaces the X's in place, so root_ is taken from pattern only afterwards.
	ASSERT_NE(mkdtemp(pattern.data()), nullptr);
	root_ = pattern;
	ASSERT_EQ(mkdir((root_ + "/etc").c_str(), 0755), 0);
	ASSERT_EQ(mkdir((root_ + "/proc").c_str(), 0755), 0);
	setenv("VERSION_DEVICE_ROOT", root_.c_str(), 1);
	device_root_reset_opens();
	harness::clear_records();
	harness::set_process(harness::process_name, harness::process_id);
}

void Device::TearDown()
{
	// The child may still be blocked in open() if the test never read the FIFO. The check also
	// keeps kill() from 0 and from the -1 of a failed fork, which would signal whole groups of
	// processes.
	if (fifo_writer_ > 0) {
		kill(fifo_writer_, SIGKILL);
		waitpid(fifo_writer_, nullptr, 0);
	}
	// Each path may be a file, a FIFO, a directory or absent: unlink or rmdir fits, and the
	// other's failure is ignored. The parents follow, as rmdir takes only empty directories.
	for (const char *path : {"/etc/version", "/proc/cmdline", "/etc/factory-settings"}) {
		unlink((root_ + path).c_str());
		rmdir((root_ + path).c_str());
	}
	rmdir((root_ + "/etc").c_str());
	rmdir((root_ + "/proc").c_str());
	rmdir(root_.c_str());
	unsetenv("VERSION_DEVICE_ROOT");
}

void Device::write(const std::string &path, const std::string &content)
{
	// The path includes the root, so this open is not counted as one of a device path.
	std::ofstream file(root_ + path, std::ios::binary | std::ios::trunc);
	file << content;
	ASSERT_TRUE(file.good()) << path;
}

void Device::fifo(const std::string &path, const std::string &content)
{
	const std::string at = root_ + path;
	ASSERT_EQ(mkfifo(at.c_str(), 0644), 0) << path;
	fifo_writer_ = fork();
	ASSERT_GE(fifo_writer_, 0);
	if (fifo_writer_ == 0) {
		// Opening a FIFO for writing blocks until a reader opens it, hence the child process.
		const int fd = open(at.c_str(), O_WRONLY);
		const bool written = fd >= 0 && ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
		// _exit skips the exit handlers and stdio buffers inherited from the test process.
		_exit(written ? 0 : 1);
	}
}

void Device::fifo_without_writer(const std::string &path)
{
	ASSERT_EQ(mkfifo((root_ + path).c_str(), 0644), 0) << path;
}

void Device::make_directory(const std::string &path)
{
	ASSERT_EQ(mkdir((root_ + path).c_str(), 0755), 0) << path;
}

void Device::remove(const std::string &path)
{
	unlink((root_ + path).c_str());
}
