// Why a version could not be read: the tool looks at the source itself,
// the way the library reads it, and names the first thing that is wrong.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "tool.h"

namespace tool {

namespace {

// Finds out why a version could not be read by going back to its source and returning one sentence
// for the first check that fails. The software and boot-loader checks run from the outside in: the
// file opens, it holds something, the text has the expected shape, the date parses. If all of them
// pass, a general sentence is returned, so the caller has a text to show either way.
constexpr char version_path[] = "/etc/version";
constexpr char cmdline_path[] = "/proc/cmdline";
constexpr char marker[] = "U-Boot:";

std::string quoted(std::string_view text)
{
	return "'" + escaped_for_terminal(text) + "'";
}

bool is_day_month_year(const char *date)
{
	struct tm tm {};
	return strptime(date, "%d/%m/%Y", &tm) != nullptr;
}

std::string version_record_cause(FILE *file)
{
	// The empty initial values matter: the later scans are not checked, so a record that ends
	// early leaves date as "", which fails the date check below and is reported there. Each scan
	// width is one less than its array, for the terminator.
	char branch[32] = "", revision[16] = "", time[32] = "", date[32] = "";
	int build = 0;
	if (fscanf(file, "%31s", branch) != 1)
		return "empty, not a version record";
	version_info info{};
	if (version_get_branch(branch, &info) != 0)
		return "not a version record (first field " + quoted(branch) + ")";
	(void)fscanf(file, "%d", &build);
	(void)fscanf(file, "%15s", revision);
	(void)fscanf(file, "%31s %31s", time, date);
	if (!is_day_month_year(date))
		return "the build date " + quoted(date) + " is not day/month/year";
	return "the version record cannot be printed";
}

} // namespace

std::string software_cause()
{
	FILE *file = fopen(version_path, "r");
	if (!file)
		return strerror(errno);
	std::string cause = version_record_cause(file);
	fclose(file);
	return cause;
}

std::string boot_cause()
{
	const int fd = open(cmdline_path, O_RDONLY);
	if (fd < 0)
		return std::string(cmdline_path) + ": " + strerror(errno);
	char cmdline[4097];
	// One byte is held back for the terminator that strstr and strchr rely on.
	const ssize_t got = read(fd, cmdline, sizeof(cmdline) - 1);
	// close() may change errno, so the value from read() is saved first.
	const int read_errno = errno;
	close(fd);
	if (got < 0)
		return std::string(cmdline_path) + ": " + strerror(read_errno);
	if (got == 0)
		return std::string(cmdline_path) + " is empty";
	cmdline[got] = '\0';

	const char *found = strstr(cmdline, marker);
	if (!found)
		return "no \"U-Boot:\" marker in /proc/cmdline";
	const char *closing = strchr(found, ')');
	if (!closing)
		return "no ')' after the \"U-Boot:\" marker in /proc/cmdline";
	// Scanned here as the library scans it, not through the library,
	// which would log its failure once more.
	const std::string raw(found + strlen(marker), closing + 1);
	// Words skipped by %*s are not counted, so a full match gives 3: " 2023.01 on 05/02/2023 at
	// 10:11:12)" yields 2023.01, 05/02/2023 and 10:11:12.
	char version[128], date[32], time[32];
	if (sscanf(raw.c_str(), "%127s %*s %31s %*s %31[^)]", version, date, time) != 3)
		return "the text behind \"U-Boot:\" is not 'VERSION word DATE word TIME)': " + quoted(raw);
	if (!is_day_month_year(date))
		return "the boot-loader date " + quoted(date) + " is not day/month/year";
	return "the boot-loader version cannot be printed";
}

std::string hardware_cause()
{
	return "the factory settings cannot be read, or hold a record of another format";
}

} // namespace tool
