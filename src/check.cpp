// The one place that writes log records.
#include <syslog.h>

#include "internal.h"

void version_log_values(const char *format, const char *function, int line, const char *operand,
			long long expected, long long actual)
{
	// Name before id, then the record: the helper library sees its calls
	// in that order.
	const char *name = lh_process_self_name_get();
	const long long pid = lh_process_self_pid_get();
	syslog(LOG_ERR, format, name, static_cast<unsigned long long>(pid), function, line, operand,
	       expected, actual);
}

void version_log(const char *format, const char *function, int line, const char *operand)
{
	version_log_values(format, function, line, operand, 0, 0);
}
