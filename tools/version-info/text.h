// A text held in place: what the tool would use std::string for, without
// the heap or the C++ runtime, which a device image need not have. What does
// not fit is cut, and cut() says so.
#pragma once

#include <stddef.h>
#include <string.h>

#include <initializer_list>
#include <string_view>

namespace tool {

// Appends s to the text of size bytes in buf, of capacity bytes with the
// terminator: the new size; cut when not all of s fit. One copy for every
// size of text keeps the device's tool small.
size_t append_cut(char *buf, size_t capacity, size_t size, std::string_view s, bool &cut);

template <size_t N> class text {
public:
	static_assert(N > 1);
	constexpr text() = default;
	text(std::string_view s) { append(s); }
	text(const char *s) { append(s); }

	text &append(std::string_view s)
	{
		size_ = append_cut(buf_, N, size_, s, cut_);
		return *this;
	}
	text &operator+=(std::string_view s) { return append(s); }
	text &operator+=(char c) { return append(std::string_view(&c, 1)); }

	std::string_view view() const { return std::string_view(buf_, size_); }
	operator std::string_view() const { return view(); }
	const char *c_str() const { return buf_; }
	// For a change of bytes in place, none of them to '\0'.
	char *data() { return buf_; }
	size_t size() const { return size_; }
	bool empty() const { return size_ == 0; }
	bool cut() const { return cut_; }

	// The text a C call writes into a buffer of N bytes, up to its
	// terminator: false, and the text empty, when the call does not give 0.
	static constexpr size_t capacity = N;
	template <typename Call> bool fill(Call call)
	{
		const bool written = call(buf_, N) == 0;
		buf_[written ? N - 1 : 0] = '\0';
		size_ = strlen(buf_);
		return written;
	}

private:
	char buf_[N] = {};
	size_t size_ = 0;
	bool cut_ = false;
};

// Diagnostics and causes: a line of stderr, with room for two quoted texts
// (each at most 64 bytes escaped, four bytes for each, and its length) and
// the words around them, so that no message is cut.
using message = text<1024>;
// A display text or a field of one (the library's display texts fit 256).
using line = text<256>;

message concat(std::initializer_list<std::string_view> parts);

// A number in decimal.
text<24> decimal(long long value);

// A text field of a record, never read past the field.
template <size_t N> std::string_view field(const char (&chars)[N])
{
	return std::string_view(chars, strnlen(chars, N));
}

// The part of s from pos, at most n bytes (std::string_view::substr throws).
inline std::string_view slice(std::string_view s, size_t pos, size_t n = std::string_view::npos)
{
	if (pos > s.size())
		pos = s.size();
	const size_t rest = s.size() - pos;
	return std::string_view(s.data() + pos, n < rest ? n : rest);
}

} // namespace tool
