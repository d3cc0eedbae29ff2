/*
 * libversion_compare: the one ordering of software versions, for C and C++
 * callers and for version-info. Header only: it adds nothing to
 * libversion.so.
 *
 * version_compare_sw(a, b) is <0, 0 or >0 as a is older than, the same
 * version as, or newer than b. It compares hw, then major, then the minor,
 * then build:
 *   - numbers compare as numbers;
 *   - two numeric minors compare as numbers; when either minor is text,
 *     both are taken as text (a numeric minor written in decimal) and
 *     compared in natural order: runs of digits by their value, anything
 *     else byte by byte, and a text that is the start of the other comes
 *     first. So 7 < 7b < 10, 7 < 7-rc1, and rc1 > 7 ('r' is after the
 *     digits). Unlike glibc's strverscmp, leading zeros do not change a
 *     run's value: 07 and 7 are the same minor.
 *   - a numeric minor below 0 comes before every other minor, in the order
 *     of its value. The library never stores one (its parsers keep a sign
 *     as text: 4.2.-1 has the text minor "-1"), but a caller's record may
 *     hold one; compared as its decimal text it would break the order
 *     (-5 < -3 as numbers, yet "-3" < "-4" < "-5" as texts).
 * This is a strict weak order over every record, so that it can sort.
 * The revision, date and time do not order builds: two records that differ
 * only there compare equal.
 */
#ifndef LIBVERSION_COMPARE_H
#define LIBVERSION_COMPARE_H

#if !defined(__cplusplus) && (!defined(__STDC_VERSION__) || __STDC_VERSION__ < 199901L)
#error "libversion_compare.h needs C99 or later (static inline functions); libversion.h alone works with C89"
#else

#include <string.h>

#include "libversion.h"

#ifdef __cplusplus
extern "C" {
#endif

static inline int version_compare_int_(int32_t a, int32_t b)
{
	return (a > b) - (a < b);
}

static inline int version_is_digit_(char c)
{
	return c >= '0' && c <= '9';
}

/* Natural order of two terminated texts. */
static inline int version_compare_natural(const char *a, const char *b)
{
	while (*a && *b) {
		if (version_is_digit_(*a) && version_is_digit_(*b)) {
			size_t na = 0, nb;
			int first_difference = 0;
			while (*a == '0')
				a++;
			while (*b == '0')
				b++;
			/* Equal lengths of significant digits: the first differing
			 * digit decides; otherwise the longer run is the larger. */
			while (version_is_digit_(a[na]) && version_is_digit_(b[na])) {
				if (!first_difference && a[na] != b[na])
					first_difference = a[na] < b[na] ? -1 : 1;
				na++;
			}
			nb = na;
			while (version_is_digit_(a[na]))
				na++;
			while (version_is_digit_(b[nb]))
				nb++;
			if (na != nb)
				return na < nb ? -1 : 1;
			if (first_difference)
				return first_difference;
			a += na;
			b += nb;
			continue;
		}
		/* Bytes compare unsigned, as memcmp compares them: no casts,
		 * so that C++ callers build warning-free under -Wold-style-cast. */
		if (*a != *b)
			return memcmp(a, b, 1) < 0 ? -1 : 1;
		a++;
		b++;
	}
	return (*a != '\0') - (*b != '\0');
}

/* The minor as text, terminated within the 64 bytes of text. */
static inline const char *version_minor_text_(const version_info *v, char (*text)[64])
{
	if (v->minor_is_str) {
		memcpy(*text, v->minor_str, sizeof(*text) - 1);
		(*text)[sizeof(*text) - 1] = '\0';
	} else {
		/* A decimal int32_t: at most 11 characters. */
		char digits[12];
		unsigned long magnitude = v->minor; /* modulo 2^N: 0 - it is |minor| */
		size_t n = 0, i = 0;
		if (v->minor < 0)
			magnitude = 0UL - magnitude;
		do {
			digits[n++] = "0123456789"[magnitude % 10];
			magnitude /= 10;
		} while (magnitude);
		if (v->minor < 0)
			(*text)[i++] = '-';
		while (n)
			(*text)[i++] = digits[--n];
		(*text)[i] = '\0';
	}
	return *text;
}

static inline int version_compare_minor_(const version_info *a, const version_info *b)
{
	char text_a[64], text_b[64];
	const int a_below_0 = !a->minor_is_str && a->minor < 0;
	const int b_below_0 = !b->minor_is_str && b->minor < 0;
	if (!a->minor_is_str && !b->minor_is_str)
		return version_compare_int_(a->minor, b->minor);
	if (a_below_0 || b_below_0)
		return a_below_0 ? -1 : 1;
	return version_compare_natural(version_minor_text_(a, &text_a), version_minor_text_(b, &text_b));
}

static inline int version_compare_sw(const version_info *a, const version_info *b)
{
	int order = version_compare_int_(a->hw, b->hw);
	if (order == 0)
		order = version_compare_int_(a->major, b->major);
	if (order == 0)
		order = version_compare_minor_(a, b);
	if (order == 0)
		order = version_compare_int_(a->build, b->build);
	return order;
}

#ifdef __cplusplus
}
#endif

#endif /* the language */
#endif
