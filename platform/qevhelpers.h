/* The part of the device's helper library libQEVhelpers.so that libversion calls. */
#ifndef QEVHELPERS_H
#define QEVHELPERS_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Name of the calling process, for log records only. */
const char *lh_process_self_name_get(void);
/* Id of the calling process. */
int lh_process_self_pid_get(void);
/* snprintf that returns 0 when the text fitted with its terminator, else non-zero. */
int _lh_snprintf(char *buf, size_t size, const char *format, ...)
	__attribute__((format(printf, 3, 4)));
/* Appends to the heap string *str (NULL is the empty string); 0 on success.
 * *str always comes from malloc: release it with free(). */
int lh_str_add(char **str, const char *format, ...) __attribute__((format(printf, 2, 3)));

/* The usual BSD strlcpy; the device takes it from a library loaded beside libversion. */
size_t strlcpy(char *dst, const char *src, size_t size);

#ifdef __cplusplus
}
#endif

#endif
