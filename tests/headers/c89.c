/* libversion.h works as C89; libversion_compare.h says what it needs. */
#include <libversion.h>
#ifdef WITH_COMPARE
#include <libversion_compare.h>
#endif
