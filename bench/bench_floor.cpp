/*
 * Hands out the address of one static text without copying it.
 */
#include "bench_floor.h"

namespace {
char static_text[128] = "4.2.7 build 1534";
}

extern "C" const char *bench_floor_static_pointer(void)
{
	return static_text;
}
