// The contents of /etc/version. The library caches the first file that
// loads, so every input gets a freshly loaded copy of the library.
#include <dlfcn.h>

#include "fuzz_support.h"
#include "libversion.h"

namespace {

struct library {
	library() : handle(dlopen(LIBVERSION_PATH, RTLD_NOW | RTLD_LOCAL))
	{
		if (!handle)
			abort();
	}
	~library() { dlclose(handle); }
	template <typename F> F *get(const char *name) { return reinterpret_cast<F *>(dlsym(handle, name)); }
	void *handle;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	if (size < 1)
		return 0;
	const size_t len = data[0] % 48;
	write_device_file("/etc/version", data + 1, size - 1);

	library lib;
	version_info info;
	if (lib.get<decltype(version_get)>("version_get")(&info) != 0)
		return 0;
	lib.get<decltype(version_get_str_static)>("version_get_str_static")();
	char text[256];
	lib.get<decltype(version_get_sw_str)>("version_get_sw_str")(text, sizeof(text));
	for (const char *getter : {"version_get_revision_str", "version_get_date", "version_get_time"}) {
		exact_buffer out(len);
		lib.get<decltype(version_get_date)>(getter)(out.data(), out.size());
	}
	exact_buffer out(len);
	lib.get<decltype(version_get_str)>("version_get_str")(out.data(), out.size(), 1);
	return 0;
}
