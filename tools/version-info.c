/* version-info: prints the versions of the device it runs on. */
#include <stdio.h>

#include "libversion.h"

int main(void)
{
	char text[256];
	int status = 0;

	if (version_get_sw_str(text, sizeof(text)) == 0)
		printf("software: %s\n", text);
	else
		status = 1;
	if (version_get_boot_str(text, sizeof(text)) == 0)
		printf("boot-loader: %s\n", text);
	else
		status = 1;
	if (version_get_hw_str(text, sizeof(text)) == 0)
		printf("hardware: %s\n", text);
	else
		status = 1;
	return status;
}
