#include "fuzz_support.h"

#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One device root for the whole run, made on first use.
const std::string &device_root()
{
	static const std::string root = [] {
		char pattern[] = "/tmp/libversion-fuzz-XXXXXX";
		if (!mkdtemp(pattern))
			abort();
		const std::string dir = pattern;
		mkdir((dir + "/etc").c_str(), 0755);
		mkdir((dir + "/proc").c_str(), 0755);
		setenv("VERSION_DEVICE_ROOT", dir.c_str(), 1);
		return dir;
	}();
	return root;
}

} // namespace

void write_device_file(const char *path, const uint8_t *data, size_t size)
{
	const std::string file = device_root() + path;
	FILE *out = fopen(file.c_str(), "wb");
	if (!out || fwrite(data, 1, size, out) != size || fclose(out) != 0)
		abort();
}

// The records are not what is fuzzed: keep them off the machine's log.
extern "C" void syslog(int, const char *, ...) {}
