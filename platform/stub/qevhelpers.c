/* Stand-in for the device's helper library libQEVhelpers.so. */
#define _GNU_SOURCE
#include <errno.h>
#include <unistd.h>

#include "qevhelpers.h"
#include "lh_format.h"

const char *lh_process_self_name_get(void)
{
	/* glibc declares this name only because _GNU_SOURCE is defined before the first include. */
	return program_invocation_short_name;
}

int lh_process_self_pid_get(void)
{
	return (int)getpid();
}

int _lh_snprintf(char *buf, size_t size, const char *format, ...)
{
	va_list ap;
	va_start(ap, format);
	int rc = lh_vformat(buf, size, format, ap);
	va_end(ap);
	return rc;
}

int lh_str_add(char **str, const char *format, ...)
{
	va_list ap;
	va_start(ap, format);
	/* Growing may move the string, so copies of the old *str are stale afterwards. */
	int rc = lh_vstr_add(str, format, ap);
	va_end(ap);
	return rc;
}

size_t strlcpy(char *dst, const char *src, size_t size)
{
	size_t n = strlen(src);
	if (size) {
		/* With size 4, "abcdef" gives 3 bytes and a terminator in dst[3]; the result stays 6, so a
		   result >= size means a cut. */
		size_t copied = n < size ? n : size - 1;
		memcpy(dst, src, copied);
		dst[copied] = '\0';
	}
	return n;
}
