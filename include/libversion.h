/*
 * libversion: the software, boot-loader and hardware versions of the device.
 *
 * Every function returns 0 on success and -1 on failure unless said
 * otherwise. Output buffers are a pointer followed by their size in bytes,
 * the terminator counted; texts copied into them are cut to fit and always
 * terminated.
 */
#ifndef LIBVERSION_H
#define LIBVERSION_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The software build: hw.major.minor build N [revision] (date time). */
typedef struct version_info {
	int32_t hw;
	int32_t major;
	int32_t build;
	int32_t minor_is_str; /* 0: minor holds the number, 1: minor_str the text */
	char revision[16];
	char date[32]; /* year-month-day once loaded from /etc/version */
	char time[32];
	__extension__ union {
		int32_t minor;
		char minor_str[64];
	};
} version_info;

/* The boot loader's version, build date and build time. */
typedef struct version_boot {
	char version[128];
	char date[32];
	char time[32];
} version_boot;

/* Size of the hardware-version field of version_set_hw_str(). */
#define VERSION_HW_FIELD_SIZE 16

/* Software version record and version file. */
int version_get(version_info *version_info);
int version_get_branch(const char *branch, version_info *version_info);
int version_get_revision(void);

/* Software version text: "1.2.3 build 45[a1b2c3] (2020-01-31 12:00:00)". */
int version_parse_sw_str(const char *sw_str, version_info *version_info);
int version_stringize_sw(char *sw_str, size_t len, const version_info *version_info,
			 int without_revision);
int version_get_sw_str(char *sw_version_str, size_t len);

/* Version strings ("1.2.3", "1.2.3 build 45") and field getters. */
int version_get_str(char *out, size_t size, int with_build);
const char *version_get_str_static(void);       /* with the build; never NULL */
const char *version_get_str_short_static(void); /* without it; never NULL */
int version_get_revision_str(char *out, size_t len);
int version_get_date(char *out, size_t len);
int version_get_time(char *out, size_t len);

/* Boot-loader version: display form "1.4.2 (2020-01-31 10:15:00)", raw form
 * "1.4.2 a 31/01/2020 b 10:15:00)" as found behind "U-Boot:". */
int version_parse_boot_str(const char *boot_str, version_boot *version_boot, int stringized);
int version_stringize_boot(char *boot_str, size_t len, const version_boot *version_boot);
int version_get_raw_boot_str(char *boot_version_str, size_t len);
int version_get_boot_str(char *boot_version_str, size_t len);

/* Hardware version; "--" where the board has none. */
int version_get_hw_str(char *hw_version_str, size_t len);
int version_set_hw_str(const char *hw_str, char hw_version[VERSION_HW_FIELD_SIZE]);

/* The records cross the interface: their layout is fixed. */
#if defined(__cplusplus) && __cplusplus >= 201103L
#define VERSION_LAYOUT_ASSERT(cond, name) static_assert(cond, #name)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define VERSION_LAYOUT_ASSERT(cond, name) _Static_assert(cond, #name)
#else /* C89, C99 and C++98: an array of negative size fails the build */
#define VERSION_LAYOUT_ASSERT(cond, name) typedef char version_layout_##name[(cond) ? 1 : -1]
#endif

VERSION_LAYOUT_ASSERT(sizeof(version_info) == 160, info_size);
VERSION_LAYOUT_ASSERT(offsetof(version_info, hw) == 0, info_hw);
VERSION_LAYOUT_ASSERT(offsetof(version_info, major) == 4, info_major);
VERSION_LAYOUT_ASSERT(offsetof(version_info, build) == 8, info_build);
VERSION_LAYOUT_ASSERT(offsetof(version_info, minor_is_str) == 12, info_minor_is_str);
VERSION_LAYOUT_ASSERT(offsetof(version_info, revision) == 16, info_revision);
VERSION_LAYOUT_ASSERT(offsetof(version_info, date) == 32, info_date);
VERSION_LAYOUT_ASSERT(offsetof(version_info, time) == 64, info_time);
VERSION_LAYOUT_ASSERT(offsetof(version_info, minor) == 96, info_minor);
VERSION_LAYOUT_ASSERT(offsetof(version_info, minor_str) == 96, info_minor_str);
VERSION_LAYOUT_ASSERT(sizeof(version_boot) == 192, boot_size);
VERSION_LAYOUT_ASSERT(offsetof(version_boot, version) == 0, boot_version);
VERSION_LAYOUT_ASSERT(offsetof(version_boot, date) == 128, boot_date);
VERSION_LAYOUT_ASSERT(offsetof(version_boot, time) == 160, boot_time);

#undef VERSION_LAYOUT_ASSERT

#ifdef __cplusplus
}
#endif

#endif
