/* The headers as a C caller compiles them, with -I as pkg-config hands them
 * out: every inline function used once, under the strict warnings. */
#include <libversion.h>
#include <libversion_compare.h>

int main(void)
{
	version_info a = {0}, b = {0};
	char text[64];
	version_minor_text_(&a, &text);
	return version_compare_sw(&a, &b) + version_compare_natural("7", "7b") + (text[0] == '0');
}
