// The software version text and the branch text, as any caller may pass them.
#include "fuzz_support.h"
#include "libversion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	const std::string text = input(data, size).rest();
	version_info info;
	if (version_parse_sw_str(text.c_str(), &info) == 0) {
		char printed[256];
		if (version_stringize_sw(printed, sizeof(printed), &info, 0) != 0)
			abort(); // a parsed record always prints into 256 bytes
	}
	version_info branch;
	memset(&branch, 0, sizeof(branch));
	version_get_branch(text.c_str(), &branch);
	return 0;
}
