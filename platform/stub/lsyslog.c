/* Stand-in for the device's logging library liblsyslog.so: libversion only
 * needs it to be there at load time. */
int lsyslog_stub_present(void)
{
	return 1;
}
