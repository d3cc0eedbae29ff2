#ifndef DEVICE_ROOT_H
#define DEVICE_ROOT_H

#ifdef __cplusplus
extern "C" {
#endif

/* How often a device path ("/etc/version", "/proc/cmdline",
 * "/etc/factory-settings") was opened since the last reset. */
unsigned device_root_opens(const char *path);
/* How often a stream or descriptor opened on it was closed. */
unsigned device_root_closes(const char *path);
void device_root_reset_opens(void);

#ifdef __cplusplus
}
#endif

#endif
