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
/* A buffer that always holds a raw boot-loader text: what follows the
 * marker in the 4096 bytes of /proc/cmdline read, and the terminator. */
#define VERSION_BOOT_RAW_SIZE 4097

/* Software version record and version file. /etc/version is read by the
 * first call that needs it and succeeds, then cached for the process. */
/* The cached record; on failure *version_info is not written. */
int version_get(version_info *version_info);
/* Parses "4.2.7" into hw, major and the minor only; no other field is
 * written. On failure hw and major may already be. */
int version_get_branch(const char *branch, version_info *version_info);
/* Not the revision, despite its name: loads /etc/version if need be and
 * says whether it is loaded (0) or could not be (-1). The revision text is
 * version_get_revision_str(). */
int version_get_revision(void);

/* Software version text: "1.2.3 build 45[a1b2c3] (2020-01-31 12:00:00)". */
/* Clears the record, then parses; on failure it holds what was read. */
int version_parse_sw_str(const char *sw_str, version_info *version_info);
/* Any non-zero without_revision leaves out "[revision]". A text that does
 * not fit is what the device's helper library makes of it: 0 and the text
 * cut, where the helper cuts; -1 where it fails, the buffer then holding the
 * text cut, the empty text (a helper that writes nothing) or what the helper
 * wrote, ended at len - 1. Either way nothing is written past len and the
 * buffer is terminated. len 0: -1, nothing written. */
int version_stringize_sw(char *sw_str, size_t len, const version_info *version_info,
			 int without_revision);
/* The installed software's full text. */
int version_get_sw_str(char *sw_version_str, size_t len);

/* Version strings ("1.2.3", "1.2.3 build 45") and field getters. */
/* A string that does not fit is cut and still 0; size 0 writes nothing and
 * is 0 too. On failure out is untouched. */
int version_get_str(char *out, size_t size, int with_build);
/* The library's own strings, filled by the first call that succeeds; never
 * NULL: the empty text after a failure, and the next call tries again.
 * Not to be freed. */
const char *version_get_str_static(void);       /* with the build */
const char *version_get_str_short_static(void); /* without it */
/* All len bytes are written: the text cut to len - 1, then zeros. */
int version_get_revision_str(char *out, size_t len);
int version_get_date(char *out, size_t len); /* year-month-day */
int version_get_time(char *out, size_t len);

/* Boot-loader version: display form "1.4.2 (2020-01-31 10:15:00)", raw form
 * "1.4.2 a 31/01/2020 b 10:15:00)" as found behind "U-Boot:". */
/* stringized non-zero: the display form; 0: the raw form. "--" gives the
 * empty record and 0. */
int version_parse_boot_str(const char *boot_str, version_boot *version_boot, int stringized);
/* A text that does not fit: -1 or 0, as for version_stringize_sw. */
int version_stringize_boot(char *boot_str, size_t len, const version_boot *version_boot);
/* What follows "U-Boot:" in /proc/cmdline through the first ')', its leading
 * blank included; "--" where the board has no boot loader. */
int version_get_raw_boot_str(char *boot_version_str, size_t len);
/* The display form, its date year-month-day; "--" where the board has no
 * boot loader. The raw text is fetched into the buffer first and parsed
 * there: a buffer that fits the display form but not the raw text gives the
 * raw text cut, parsed, so 0 with a shortened time, or -1. A buffer of
 * VERSION_BOOT_RAW_SIZE bytes always suffices. When the raw text does not
 * parse: -1, and the buffer holds the raw text. A display text that does
 * not fit is still 0, the buffer terminated within len and holding what the
 * helper library made of it: the text cut, the raw text (a helper that
 * writes nothing) or what the helper wrote, ended at len - 1. */
int version_get_boot_str(char *boot_version_str, size_t len);

/* Hardware version; "--" where the board has none. A hardware text that
 * is itself "--" reads the same: the factory settings of a board that has
 * a hardware version should never hold it, since every caller, the C++
 * interface and version-info among them, takes "--" for "none". */
int version_get_hw_str(char *hw_version_str, size_t len);
/* Stores up to 16 characters and zeros; 16 or more leave no terminator.
 * "--" stores 16 zeros. */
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
