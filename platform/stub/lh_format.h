/* Formatting of the helper stand-in, shared with the test harness that
 * stands in for it when a test makes it fail. */
#ifndef LH_FORMAT_H
#define LH_FORMAT_H

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* A text that does not fit with its terminator is a failure; buf then holds
 * it cut short, as vsnprintf leaves it. */
static inline int lh_vformat(char *buf, size_t size, const char *format, va_list ap)
{
	int n = vsnprintf(buf, size, format, ap);
	return (n < 0 || (size_t)n >= size) ? -1 : 0;
}

/* Appends to the heap string *str; on failure *str is left as it was. */
static inline int lh_vstr_add(char **str, const char *format, va_list ap)
{
	va_list measure;
	va_copy(measure, ap);
	int n = vsnprintf(NULL, 0, format, measure);
	va_end(measure);
	if (n < 0)
		return -1;
	size_t old = *str ? strlen(*str) : 0;
	char *grown = (char *)realloc(*str, old + (size_t)n + 1);
	if (!grown)
		return -1;
	*str = grown;
	vsnprintf(grown + old, (size_t)n + 1, format, ap);
	return 0;
}

#endif
