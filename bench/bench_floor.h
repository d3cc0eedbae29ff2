// The least a call into a shared library can cost: the floors that must
// cross the same boundary as the calls they are set against.
#pragma once

extern "C" const char *bench_floor_static_pointer(void);
