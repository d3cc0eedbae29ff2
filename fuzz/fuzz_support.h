// What the fuzz harnesses share: the bytes of an input taken apart, buffers
// of exactly the size a call is told, and a device root for the fixed paths.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

class input {
public:
	input(const uint8_t *data, size_t size) : data_(data), size_(size) {}

	// The next n bytes (fewer at the end), zero-padded into dst.
	void take(void *dst, size_t n)
	{
		const size_t got = n < size_ ? n : size_;
		memset(dst, 0, n);
		memcpy(dst, data_, got);
		data_ += got;
		size_ -= got;
	}
	template <typename T> T take()
	{
		T value;
		take(&value, sizeof(value));
		return value;
	}
	// The rest as a terminated text (an embedded NUL ends it early).
	std::string rest() const { return std::string(reinterpret_cast<const char *>(data_), size_); }

private:
	const uint8_t *data_;
	size_t size_;
};

// A buffer of exactly len bytes on the heap (none at all for 0), so that
// the sanitizer sees any byte written past it.
class exact_buffer {
public:
	explicit exact_buffer(size_t len) : bytes_(static_cast<char *>(malloc(len))), len_(len) {}
	~exact_buffer() { free(bytes_); }
	exact_buffer(const exact_buffer &) = delete;
	exact_buffer &operator=(const exact_buffer &) = delete;
	char *data() { return bytes_; }
	size_t size() const { return len_; }

private:
	char *bytes_;
	size_t len_;
};

// Writes the file of the device root that the harness redirects path to.
void write_device_file(const char *path, const uint8_t *data, size_t size);
