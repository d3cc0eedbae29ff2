// The printers with any record and any buffer size.
#include "fuzz_support.h"
#include "libversion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	input in(data, size);
	const size_t len = in.take<uint16_t>() % 512;
	const int without_revision = in.take<uint8_t>() & 1;
	version_info info;
	// Raw input bytes fill the record, so its texts may have no terminator and minor_is_str may be
	// any number; the printers have to cope with both.
	in.take(&info, sizeof(info));
	version_boot boot;
	in.take(&boot, sizeof(boot));

	exact_buffer sw(len);
	version_stringize_sw(sw.data(), sw.size(), &info, without_revision);
	exact_buffer display(len);
	version_stringize_boot(display.data(), display.size(), &boot);
	return 0;
}
