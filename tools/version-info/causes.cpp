// Why a version could not be read: the tool looks at the source itself, the
// way the library reads it, and names the first thing that is wrong. Each
// cause is found, and said on stderr, once per run.
#include <ctype.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "tool.h"

namespace tool {

namespace {

constexpr char version_path[] = "/etc/version";
constexpr char cmdline_path[] = "/proc/cmdline";
constexpr std::string_view boot_marker = "U-Boot:";

// What the library reads: the widths of its fields and of /proc/cmdline.
constexpr size_t branch_width = 31, revision_width = 15, time_width = 31, date_width = 31;
constexpr size_t boot_version_width = 127, boot_date_width = 31;
constexpr size_t cmdline_read = 4096;

bool is_day_month_year(const char *date)
{
	struct tm tm {};
	return strptime(date, "%d/%m/%Y", &tm) != nullptr;
}

// A build word as "%d" takes it without shifting the fields after it:
// digits after a sign or not, or a sign alone, which it consumes and
// stores nothing for.
bool scans_as_number(std::string_view word)
{
	if (word[0] == '+' || word[0] == '-')
		word = slice(word, 1);
	for (const char c : word)
		if (c < '0' || c > '9')
			return false;
	return true;
}

// A word of the source, however long: the library cuts it, and the cause
// shows its start and its length.
struct word {
	text<1024> start;
	size_t length = 0;
	operator std::string_view() const { return start; }
	size_t size() const { return length; }
	const char *c_str() const { return start.c_str(); }
};

message too_long(std::string_view what, std::string_view start, size_t length, size_t width)
{
	return concat({what, " ", quoted(start, length), " is longer than ", decimal(static_cast<long long>(width)), " characters"});
}


bool read_word(FILE *file, word &into)
{
	int c;
	while ((c = getc(file)) != EOF && isspace(c))
		;
	for (; c != EOF && !isspace(c); c = getc(file), into.length++)
		into.start += static_cast<char>(c);
	return into.length > 0;
}

message version_record_cause(FILE *file)
{
	word branch, build, revision, time, date;
	if (!read_word(file, branch))
		return ferror(file) ? strerror(errno) : "empty, not a version record";
	if (branch.size() > branch_width)
		return too_long("the version number", branch.start, branch.length, branch_width);
	version_info info{};
	if (version_get_branch(branch.c_str(), &info) != 0)
		return concat({"not a version record (first field ", quoted(branch), ")"});
	if (!read_word(file, build))
		return "the build number is missing";
	if (!scans_as_number(build))
		return concat({"the build number ", quoted(build), " is not a number"});
	if (!read_word(file, revision))
		return "the revision is missing";
	if (revision.size() > revision_width)
		return too_long("the revision", revision.start, revision.length, revision_width);
	if (!read_word(file, time))
		return "the build time is missing";
	if (time.size() > time_width)
		return too_long("the build time", time.start, time.length, time_width);
	if (!read_word(file, date))
		return "the build date is missing";
	if (date.size() > date_width)
		return too_long("the build date", date.start, date.length, date_width);
	if (!is_day_month_year(date.c_str()))
		return concat({"the build date ", quoted(date), " is not day/month/year"});
	return "the version record cannot be printed";
}

// Opened as the library opens it: without blocking on a FIFO, and only a
// regular file is read.
message software_cause()
{
	const int fd = open(version_path, O_RDONLY | O_NONBLOCK);
	if (fd < 0)
		return concat({version_path, ": ", strerror(errno)});
	struct stat status;
	FILE *file = nullptr;
	const char *refused = nullptr;
	if (fstat(fd, &status) != 0)
		refused = strerror(errno);
	else if (S_ISDIR(status.st_mode))
		refused = strerror(EISDIR);
	else if (!S_ISREG(status.st_mode))
		refused = "not a regular file (a FIFO, a device or a socket)";
	else if (!(file = fdopen(fd, "r")))
		refused = strerror(errno);
	if (!file) {
		close(fd);
		return concat({version_path, ": ", refused});
	}
	const message cause = concat({version_path, ": ", version_record_cause(file)});
	fclose(file);
	return cause;
}

bool is_blank(char c)
{
	return isspace(static_cast<unsigned char>(c));
}

// Leaves at past the blanks from at, as the library's scans skip them.
void skip_blanks(std::string_view raw, size_t &at)
{
	while (at < raw.size() && is_blank(raw[at]))
		at++;
}

// A word of the raw text, from at: blanks before it skipped.
std::string_view next_word(std::string_view raw, size_t &at)
{
	skip_blanks(raw, at);
	const size_t start = at;
	while (at < raw.size() && !is_blank(raw[at]))
		at++;
	return slice(raw, start, at - start);
}

// The raw text through its ')' as the library scans it: VERSION word DATE
// word TIME.
message raw_boot_cause(std::string_view raw)
{
	size_t at = 0;
	const std::string_view version = next_word(raw, at);
	if (version.size() > boot_version_width)
		return too_long("the boot-loader version", version, version.size(), boot_version_width);
	next_word(raw, at);
	const std::string_view date = next_word(raw, at);
	next_word(raw, at);
	skip_blanks(raw, at);
	if (date.empty() || at >= raw.size() || raw[at] == ')')
		return concat({"the text behind \"U-Boot:\" is not 'VERSION word DATE word TIME)': ", quoted(raw)});
	if (date.size() > boot_date_width)
		return too_long("the boot-loader date", date, date.size(), boot_date_width);
	const text<boot_date_width + 1> terminated(date);
	if (!is_day_month_year(terminated.c_str()))
		return concat({"the boot-loader date ", quoted(date), " is not day/month/year"});
	return "the boot-loader version cannot be printed";
}

// Reads more of /proc/cmdline than the library does, so that a marker or a
// ')' beyond what it reads can be named.
constexpr size_t cmdline_look = 4 * cmdline_read;

message boot_cause()
{
	const int fd = open(cmdline_path, O_RDONLY);
	if (fd < 0)
		return concat({cmdline_path, ": ", strerror(errno)});
	static char cmdline[cmdline_look];
	size_t got = 0;
	ssize_t n = 0;
	while (got < sizeof(cmdline) && (n = read(fd, cmdline + got, sizeof(cmdline) - got)) > 0)
		got += static_cast<size_t>(n);
	const int read_errno = errno;
	close(fd);
	if (n < 0 && got == 0)
		return concat({cmdline_path, ": ", strerror(read_errno)});
	if (got == 0)
		return concat({cmdline_path, " is empty"});

	// The library's text: what it reads, up to a NUL byte.
	const std::string_view all(cmdline, got);
	const std::string_view read_part = slice(all, 0, cmdline_read);
	const std::string_view seen = slice(read_part, 0, read_part.find('\0'));
	const std::string_view where = seen.size() < read_part.size()
					       ? "after a NUL byte in /proc/cmdline, where the text ends"
					       : "beyond the first 4096 bytes of /proc/cmdline, and only the first 4096 bytes are read";
	const size_t found = seen.find(boot_marker);
	if (found == std::string_view::npos) {
		if (all.find(boot_marker) != std::string_view::npos)
			return concat({"the \"U-Boot:\" marker lies ", where});
		return "no \"U-Boot:\" marker in /proc/cmdline";
	}
	const size_t closing = seen.find(')', found);
	if (closing == std::string_view::npos) {
		if (all.find(')', found) != std::string_view::npos)
			return concat({"the ')' after the \"U-Boot:\" marker lies ", where});
		return "no ')' after the \"U-Boot:\" marker in /proc/cmdline";
	}
	const size_t from = found + boot_marker.size();
	return raw_boot_cause(slice(seen, from, closing + 1 - from));
}

message hardware_cause()
{
	// Which of the two, only the factory-settings library knows: the
	// library's record in the system log names it.
	return "the factory settings cannot be read, or hold a record of another format (the system log says which)";
}

struct known_cause {
	bool found = false;
	message text;
};
known_cause causes[3];

} // namespace

std::string_view json_key(source from)
{
	static constexpr std::string_view keys[] = {"software", "boot", "hardware"};
	return keys[static_cast<int>(from)];
}

std::string_view why_not_read(source from)
{
	known_cause &known = causes[static_cast<int>(from)];
	if (known.found)
		return known.text;
	known.found = true;
	static constexpr std::string_view names[] = {"software", "boot-loader", "hardware"};
	known.text = from == source::software ? software_cause() : from == source::boot ? boot_cause() : hardware_cause();
	diagnose({"cannot read the ", names[static_cast<int>(from)], " version: ", known.text});
	return known.text;
}

} // namespace tool
