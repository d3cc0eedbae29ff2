// The contents of /proc/cmdline, read into buffers of any size.
#include "fuzz_support.h"
#include "libversion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	if (size < 1)
		return 0;
	const size_t len = data[0] % 160;
	write_device_file("/proc/cmdline", data + 1, size - 1);

	exact_buffer raw(len);
	version_get_raw_boot_str(raw.data(), raw.size());
	exact_buffer display(len);
	version_get_boot_str(display.data(), display.size());
	return 0;
}
