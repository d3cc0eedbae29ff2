// The boot-loader version text in both forms.
#include "fuzz_support.h"
#include "libversion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	const std::string text = input(data, size).rest();
	for (int stringized : {0, 1}) {
		version_boot boot;
		if (version_parse_boot_str(text.c_str(), &boot, stringized) == 0) {
			char printed[256];
			if (version_stringize_boot(printed, sizeof(printed), &boot) != 0)
				abort(); // a parsed record always prints into 256 bytes
		}
	}
	return 0;
}
