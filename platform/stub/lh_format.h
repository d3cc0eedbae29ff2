/* Formatting of the helper stand-in, shared with the test harness that
 * stands in for it when a test makes it fail.
 *
 * The device's helper may treat a text that does not fit in several ways;
 * LH_SNPRINTF_OVERFLOW picks the one to show, so that every caller can be
 * run under each:
 *   fail-cut           (default) failure; buf holds the text cut and terminated
 *   cut                success; buf holds the text cut and terminated
 *   fail-untouched     failure; buf is not written
 *   fail-unterminated  failure; buf is filled to size bytes, no terminator
 * LH_STR_ADD_FAILURE says what a failed lh_str_add leaves in *str:
 *   null               (default) the string is released, *str is null
 *   heap               *str is a heap string that the caller must free
 */
#ifndef LH_FORMAT_H
#define LH_FORMAT_H

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum lh_overflow { LH_FAIL_CUT, LH_CUT, LH_FAIL_UNTOUCHED, LH_FAIL_UNTERMINATED };

static const char *const lh_overflow_names[] = {"fail-cut", "cut", "fail-untouched",
						"fail-unterminated"};

/* Read once; an unknown mode stops the program rather than run another. */
static inline enum lh_overflow lh_overflow_mode(void)
{
	static int mode = -1;
	int m = __atomic_load_n(&mode, __ATOMIC_RELAXED);
	if (m >= 0)
		return (enum lh_overflow)m;
	const char *name = getenv("LH_SNPRINTF_OVERFLOW");
	m = LH_FAIL_CUT;
	if (name && *name) {
		for (m = 0; m < 4 && strcmp(name, lh_overflow_names[m]); m++)
			;
		if (m == 4) {
			fprintf(stderr, "LH_SNPRINTF_OVERFLOW: unknown mode '%s'\n", name);
			abort();
		}
	}
	__atomic_store_n(&mode, m, __ATOMIC_RELAXED);
	return (enum lh_overflow)m;
}

static inline int lh_str_add_failure_keeps_heap(void)
{
	const char *name = getenv("LH_STR_ADD_FAILURE");
	return name && !strcmp(name, "heap");
}

/* What a failure that is not an overflow (the harness arms those) leaves in
 * buf: as little as the mode allows. */
static inline void lh_failure_leaves(char *buf, size_t size)
{
	if (lh_overflow_mode() == LH_FAIL_UNTERMINATED)
		memset(buf, '#', size);
}

static inline int lh_vformat(char *buf, size_t size, const char *format, va_list ap)
{
	const enum lh_overflow mode = lh_overflow_mode();
	/* The two modes that write a cut text print once, straight into buf. */
	if (mode == LH_FAIL_CUT || mode == LH_CUT) {
		const int n = vsnprintf(buf, size, format, ap);
		if (n < 0)
			return -1;
		return (size_t)n < size || mode == LH_CUT ? 0 : -1;
	}

	va_list measure;
	va_copy(measure, ap);
	const int n = vsnprintf(NULL, 0, format, measure);
	va_end(measure);
	if (n < 0)
		return -1;
	if ((size_t)n < size) {
		vsnprintf(buf, size, format, ap);
		return 0;
	}
	if (mode == LH_FAIL_UNTERMINATED) {
		char *whole = (char *)malloc((size_t)n + 1);
		if (whole) {
			vsnprintf(whole, (size_t)n + 1, format, ap);
			memcpy(buf, whole, size);
			free(whole);
		} else {
			memset(buf, '#', size);
		}
	}
	return -1;
}

/* A failed append under LH_STR_ADD_FAILURE. */
static inline int lh_str_add_fails(char **str)
{
	if (lh_str_add_failure_keeps_heap()) {
		if (!*str)
			*str = strdup("");
	} else {
		free(*str);
		*str = NULL;
	}
	return -1;
}

/* Appends to the heap string *str. */
static inline int lh_vstr_add(char **str, const char *format, va_list ap)
{
	va_list measure;
	va_copy(measure, ap);
	int n = vsnprintf(NULL, 0, format, measure);
	va_end(measure);
	if (n < 0)
		return lh_str_add_fails(str);
	size_t old = *str ? strlen(*str) : 0;
	char *grown = (char *)realloc(*str, old + (size_t)n + 1);
	if (!grown)
		return lh_str_add_fails(str);
	*str = grown;
	vsnprintf(grown + old, (size_t)n + 1, format, ap);
	return 0;
}

#endif
