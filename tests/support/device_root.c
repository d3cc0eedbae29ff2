/*
 * Redirects the device's fixed paths into a device root directory, named by
 * the environment variable VERSION_DEVICE_ROOT: "/etc/version" opens
 * "$VERSION_DEVICE_ROOT/etc/version". Without the variable nothing changes.
 * Linked into the tests, or preloaded (LD_PRELOAD) into a program.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "device_root.h"

static const char *const device_paths[] = {"/etc/version", "/proc/cmdline",
					   "/etc/factory-settings"};
#define DEVICE_PATH_COUNT (sizeof(device_paths) / sizeof(device_paths[0]))

static unsigned opens[DEVICE_PATH_COUNT];

static int device_path_index(const char *path)
{
	for (unsigned i = 0; path && i < DEVICE_PATH_COUNT; i++)
		if (!strcmp(path, device_paths[i]))
			return (int)i;
	return -1;
}

/* The path to open in place of path; buf holds a redirected one. */
static const char *redirect(const char *path, char (*buf)[PATH_MAX])
{
	const int index = device_path_index(path);
	const char *root = getenv("VERSION_DEVICE_ROOT");

	if (index < 0)
		return path;
	__atomic_add_fetch(&opens[index], 1, __ATOMIC_RELAXED);
	if (!root)
		return path;
	if (snprintf(*buf, sizeof(*buf), "%s%s", root, path) >= (int)sizeof(*buf))
		return "/nonexistent/device-root-path-too-long";
	return *buf;
}

unsigned device_root_opens(const char *path)
{
	const int index = device_path_index(path);
	return index < 0 ? 0 : __atomic_load_n(&opens[index], __ATOMIC_RELAXED);
}

void device_root_reset_opens(void)
{
	for (unsigned i = 0; i < DEVICE_PATH_COUNT; i++)
		__atomic_store_n(&opens[i], 0, __ATOMIC_RELAXED);
}

#define REAL(name, type) ((type)dlsym(RTLD_NEXT, name))

FILE *fopen(const char *path, const char *mode)
{
	char buf[PATH_MAX];
	return REAL("fopen", FILE * (*)(const char *, const char *))(redirect(path, &buf), mode);
}

FILE *fopen64(const char *path, const char *mode)
{
	char buf[PATH_MAX];
	return REAL("fopen64", FILE * (*)(const char *, const char *))(redirect(path, &buf), mode);
}

static int open_mode(int flags, va_list ap)
{
	return (flags & (O_CREAT | O_TMPFILE)) ? va_arg(ap, int) : 0;
}

int open(const char *path, int flags, ...)
{
	char buf[PATH_MAX];
	va_list ap;
	va_start(ap, flags);
	const int mode = open_mode(flags, ap);
	va_end(ap);
	return REAL("open", int (*)(const char *, int, ...))(redirect(path, &buf), flags, mode);
}

int open64(const char *path, int flags, ...)
{
	char buf[PATH_MAX];
	va_list ap;
	va_start(ap, flags);
	const int mode = open_mode(flags, ap);
	va_end(ap);
	return REAL("open64", int (*)(const char *, int, ...))(redirect(path, &buf), flags, mode);
}

/* What _FORTIFY_SOURCE makes of open() with flags unknown at compile time. */
int __open_2(const char *path, int flags)
{
	char buf[PATH_MAX];
	return REAL("__open_2", int (*)(const char *, int))(redirect(path, &buf), flags);
}

int __open64_2(const char *path, int flags)
{
	char buf[PATH_MAX];
	return REAL("__open64_2", int (*)(const char *, int))(redirect(path, &buf), flags);
}
