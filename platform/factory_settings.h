/* The part of the device's factory-settings library libfactory.so that libversion calls. */
#ifndef FACTORY_SETTINGS_H
#define FACTORY_SETTINGS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define FACTORY_SETTINGS_FORMAT 132 /* the only record format libversion reads */
#define FACTORY_SETTINGS_HW_VERSION_SIZE 22

/* The factory-settings record. libversion reads only `format` (native byte
 * order) and `hw_version`; the rest belongs to the factory-settings library. */
struct factory_settings {
	uint32_t serial;
	int32_t format;
	char reserved[106];
	char hw_version[FACTORY_SETTINGS_HW_VERSION_SIZE];
};

/* Non-zero on the board type that has no boot-loader and no hardware version. */
int factory_settings_board_type_is_vqev(void);
/* Fills *fs; 0 on success. */
int factory_settings_get(struct factory_settings *fs);

#ifdef __cplusplus
}
#endif

#endif
