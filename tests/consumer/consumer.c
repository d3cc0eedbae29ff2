/* A program built against the installed libversion. */
#include <stdio.h>

#include <libversion.h>

int main(void)
{
	char text[128];
	if (version_get_str(text, sizeof(text), 1) != 0)
		return 1;
	printf("%s\n", text);
	return 0;
}
