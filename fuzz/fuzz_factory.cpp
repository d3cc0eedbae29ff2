// The factory-settings record as the factory-settings library hands it
// over, corrupt ones included, and the hardware-version field.
#include "factory_settings.h"
#include "fuzz_support.h"
#include "libversion.h"

namespace {
int board_is_vqev;
factory_settings record;
int get_result;
} // namespace

// In place of the factory-settings library: whatever the input says.
extern "C" int factory_settings_board_type_is_vqev(void)
{
	return board_is_vqev;
}

extern "C" int factory_settings_get(struct factory_settings *fs)
{
	memcpy(fs, &record, sizeof(record));
	return get_result;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	input in(data, size);
	const uint8_t flags = in.take<uint8_t>();
	board_is_vqev = flags & 1;
	get_result = (flags >> 1) & 1;
	const size_t len = in.take<uint8_t>() % 40;
	in.take(&record, sizeof(record));
	if (flags & 4)
		record.format = FACTORY_SETTINGS_FORMAT;

	exact_buffer text(len);
	version_get_hw_str(text.data(), text.size());
	char field[VERSION_HW_FIELD_SIZE];
	version_set_hw_str(in.rest().c_str(), field);
	return 0;
}
