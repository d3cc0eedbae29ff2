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
	// Each operator on a pair that is less, the same and greater.
	const version_info &a = *older, &b = *installed;
	const version_info same = b;
	const bool less[] = {a == b, a != b, a < b, a <= b, a > b, a >= b};
	const bool equal[] = {b == same, b != same, b < same, b <= same, b > same, b >= same};
	const bool greater[] = {b == a, b != a, b < a, b <= a, b > a, b >= a};
	const bool expected[3][6] = {{false, true, true, true, false, false},
				     {true, false, false, true, false, true},
				     {false, true, false, false, true, true}};
	const bool *got[] = {less, equal, greater};
	for (int pair = 0; pair < 3; pair++)
		for (int op = 0; op < 6; op++)
			if (got[pair][op] != expected[pair][op]) {
				std::printf("operator %d on pair %d\n", op, pair);
				return 1;
			}
	std::printf("%s\n", boot->c_str());
	return 0;
}
