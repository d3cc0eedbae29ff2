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
 *     compared in natural order, the order dpkg gives the upstream part of
 *     a version (and RPM and sort -V mostly): runs of digits by their
 *     value, leading zeros not counting (07 and 7 are the same minor);
 *     between them, byte by byte, '~' before everything, the end of the
 *     text included, then the end, then letters (case counts: 'B' < 'a'),
 *     then every other byte, the marks . + - _ among them. So 7~beta.2 <
 *     7 < 7b < 10, 7 < 7-rc1, 7a < 7.1, and rc1 > 7 (a letter is after
 *     the digits).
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

/* Where a byte that is not a digit sorts: '~' before everything, the end
 * of the text included, then the end, then letters, then every other byte
 * (as dpkg orders the upstream part of a version). */
static inline int version_rank_(char c)
{
	const int byte = c & 0xff; /* unsigned, without a cast */
	if (c == '~')
		return -1;
	if (c == '\0')
		return 0;
	if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
		return byte;
	return byte + 256;
}

/* Natural order of two terminated texts: dpkg's order of version texts. */
static inline int version_compare_natural(const char *a, const char *b)
{
	while (*a || *b) {
		int first_difference = 0;
		/* A run of anything but digits, byte by byte by rank. */
		while ((*a && !version_is_digit_(*a)) || (*b && !version_is_digit_(*b))) {
			const int ra = version_is_digit_(*a) ? 0 : version_rank_(*a);
			const int rb = version_is_digit_(*b) ? 0 : version_rank_(*b);
			if (ra != rb)
				return ra < rb ? -1 : 1;
			a++;
			b++;
		}
		/* A run of digits by its value: leading zeros do not count, a
		 * longer run of significant digits is the larger, else the first
		 * digit that differs decides. */
		while (*a == '0')
			a++;
		while (*b == '0')
			b++;
		while (version_is_digit_(*a) && version_is_digit_(*b)) {
			if (!first_difference && *a != *b)
				first_difference = *a < *b ? -1 : 1;
			a++;
			b++;
		}
		if (version_is_digit_(*a))
			return 1;
		if (version_is_digit_(*b))
			return -1;
		if (first_difference)
			return first_difference;
	}
	return 0;
}

/* The minor as text, terminated within the 64 bytes of text; a numeric
 * minor is never below 0 here (those are decided before). */
static inline const char *version_minor_text_(const version_info *v, char (*text)[64])
{
	if (v->minor_is_str) {
		memcpy(*text, v->minor_str, sizeof(*text) - 1);
		(*text)[sizeof(*text) - 1] = '\0';
	} else {
		/* A decimal int32_t: at most 10 digits. */
		char digits[10];
		int32_t value = v->minor;
		size_t n = 0, i = 0;
		do {
			digits[n++] = "0123456789"[value % 10];
			value /= 10;
		} while (value);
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
