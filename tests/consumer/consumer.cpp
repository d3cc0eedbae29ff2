// A C++ program built against the installed libversion.hpp.
#include <cstdio>

#include <libversion.hpp>

// Prints the installed version text, or exits with 1 when a value is absent or the installed
// version is older than 4.0.0.
int main()
{
	const std::optional<std::string> text = libversion::version_string();
	const std::optional<version_info> installed = libversion::software();
	const std::optional<version_info> floor = libversion::parse_software("4.0.0 build 0[0] (2019-01-01 00:00:00)");
	if (!text || !installed || !floor || *installed < *floor)
		return 1;
	std::printf("%s\n", text->c_str());
	return 0;
}
