/* The least a device program of the library does: one version string,
 * printed. bench/startup.sh counts its whole process beside version-info's. */
#include <stdio.h>

#include <libversion.h>

int main(void)
{
	char version[128];
	if (version_get_str(version, sizeof(version), 0) != 0)
		return 1;
	puts(version);
	return 0;
}
