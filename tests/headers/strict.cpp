// The headers as a C++ caller compiles them, with -I as pkg-config hands
// them out: every inline function used once, under the strict warnings.
#include <libversion.hpp>
#include <libversion_compare.h>

int main()
{
	version_info a{}, b{};
	char text[64];
	version_minor_text_(&a, &text);
	const auto boot = libversion::boot_text();
	return libversion::compare(a, b) + version_compare_natural("7", "7b") + (a < b) + (boot ? 1 : 0) +
	       (libversion::parse_software("1.2.3 build 4[a] (d t)") ? 1 : 0);
}
