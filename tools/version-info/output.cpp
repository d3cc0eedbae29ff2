// stdout for data, checked; stderr for diagnostics.
#include <errno.h>
#include <stdio.h>
#include <string.h>

#include "tool.h"

namespace tool {

namespace {
// The first write error, kept: a later flush may see only its aftermath.
int write_errno;
} // namespace

void out(std::string_view text)
{
	if (fwrite(text.data(), 1, text.size(), stdout) != text.size() && write_errno == 0)
		write_errno = errno ? errno : EIO;
}

void out_line(std::string_view text)
{
	out(text);
	out("\n");
}

int finish(int status)
{
	errno = 0;
	if (fflush(stdout) != 0 && write_errno == 0)
		write_errno = errno ? errno : EIO;
	if (write_errno == 0 && ferror(stdout))
		write_errno = EIO;
	if (write_errno == 0)
		return status;
	fprintf(stderr, "%s: write error: %s\n", program, strerror(write_errno));
	return exit_not_read;
}

void diagnose(std::initializer_list<std::string_view> parts)
{
	const message line = concat(parts);
	fprintf(stderr, "%s: %s\n", program, line.c_str());
}

size_t append_cut(char *buf, size_t capacity, size_t size, std::string_view s, bool &cut)
{
	const size_t room = capacity - 1 - size;
	const size_t n = s.size() < room ? s.size() : room;
	cut = cut || n < s.size();
	memcpy(buf + size, s.data(), n);
	buf[size + n] = '\0';
	return size + n;
}

message concat(std::initializer_list<std::string_view> parts)
{
	message joined;
	for (const std::string_view part : parts)
		joined += part;
	return joined;
}

message quoted(std::string_view text)
{
	return concat({"'", escaped_for_terminal<message::capacity - 2>(text), "'"});
}

text<24> decimal(long long value)
{
	text<24> digits;
	digits.fill([value](char *buf, size_t len) { return snprintf(buf, len, "%lld", value) > 0 ? 0 : -1; });
	return digits;
}

} // namespace tool
