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
	// A failed fwrite or fflush sets errno; the error flag alone adds
	// nothing that they did not report.
	if (fflush(stdout) != 0 && write_errno == 0)
		write_errno = errno;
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

size_t utf8_sequence(std::string_view text)
{
	const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
	const unsigned char lead = byte(0);
	size_t length;
	unsigned char low = 0x80, high = 0xbf; // the range of the second byte
	if (lead < 0x80)
		return 1;
	if (lead >= 0xc2 && lead <= 0xdf) {
		length = 2;
	} else if (lead >= 0xe0 && lead <= 0xef) {
		length = 3;
		if (lead == 0xe0)
			low = 0xa0; // shorter forms are overlong
		if (lead == 0xed)
			high = 0x9f; // beyond are the surrogates
	} else if (lead >= 0xf0 && lead <= 0xf4) {
		length = 4;
		if (lead == 0xf0)
			low = 0x90; // shorter forms are overlong
		if (lead == 0xf4)
			high = 0x8f; // beyond is above U+10FFFF
	} else {
		return 0;
	}
	if (text.size() < length || byte(1) < low || byte(1) > high)
		return 0;
	for (size_t i = 2; i < length; i++)
		if (byte(i) < 0x80 || byte(i) > 0xbf)
			return 0;
	return length;
}

namespace {

// Hands the escaped text to sink, a piece at a time (one copy of the loop
// for both of its users keeps the device's tool small).
void escape(std::string_view s, void (*sink)(std::string_view piece, void *to), void *to)
{
	for (size_t i = 0; i < s.size();) {
		const size_t n = utf8_sequence(slice(s, i));
		const auto byte = static_cast<unsigned char>(s[i]);
		// U+0080 to U+009F are C2 80 to C2 9F.
		const bool c1 = n == 2 && byte == 0xc2 && static_cast<unsigned char>(s[i + 1]) < 0xa0;
		if (n == 0 || c1 || byte < 0x20 || byte == 0x7f) {
			for (const size_t end = i + (c1 ? 2 : 1); i < end; i++) {
				text<5> hex("\\x");
				append_hex(hex, static_cast<unsigned char>(s[i]));
				sink(hex.view(), to);
			}
		} else {
			sink(byte == '\\' ? std::string_view("\\\\") : slice(s, i, n), to);
			i += n;
		}
	}
}

} // namespace

void out_escaped(std::string_view text)
{
	escape(text, [](std::string_view piece, void *) { out(piece); }, nullptr);
}

message escaped(std::string_view text)
{
	message e;
	escape(text, [](std::string_view piece, void *to) { *static_cast<message *>(to) += piece; }, &e);
	return e;
}

bool prints_as(std::string_view text, std::string_view shown)
{
	// Each piece of the escaped text must start the rest of shown (by
	// slice: starts_with calls substr, which unoptimised links the C++
	// runtime's throw).
	struct match {
		std::string_view rest;
		bool differs;
	} m{shown, false};
	escape(text, [](std::string_view piece, void *to) {
		match &m = *static_cast<match *>(to);
		m.differs = m.differs || slice(m.rest, 0, piece.size()) != piece;
		m.rest = slice(m.rest, piece.size());
	}, &m);
	return !m.differs && m.rest.empty();
}

message quoted(std::string_view start, size_t length)
{
	constexpr size_t shown = 64;
	const bool cut = length > shown;
	return concat({"'", escaped(slice(start, 0, shown)), "'", cut ? "... (" : "",
		       cut ? decimal(static_cast<long long>(length)) : "", cut ? " characters)" : ""});
}

text<24> decimal(long long value)
{
	text<24> digits;
	// 24 bytes hold every long long: the print cannot fail.
	digits.fill([value](char *buf, size_t len) { return snprintf(buf, len, "%lld", value), 0; });
	return digits;
}

} // namespace tool
