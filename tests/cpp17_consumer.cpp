// A C++17 program without exceptions against libversion.hpp, on the sample
// device: the operators without <=>.
#include <cstdio>

#include "libversion.hpp"

int main()
{
	const std::optional<version_info> installed = libversion::software();
	const std::optional<version_info> older = libversion::parse_software("4.2.6 build 9[a] (2019-01-01 00:00:00)");
	libversion::status why;
	const std::optional<std::string> boot = libversion::boot_text(&why);
	if (!installed || !older || !boot || why != libversion::status::ok)
		return 1;
	if (!(*older < *installed) || *older == *installed || !(*installed >= *older))
		return 1;
	std::printf("%s\n", boot->c_str());
	return 0;
}
