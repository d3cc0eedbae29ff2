// libversion.hpp under C++14: one clear #error.
#include <libversion.hpp>
