/*
 * Redirects the device's fixed paths into a device root directory, named by
 * the environment variable VERSION_DEVICE_ROOT: "/etc/version" opens
 * "$VERSION_DEVICE_ROOT/etc/version". Without the variable nothing changes.
 * Linked into the tests, or preloaded (LD_PRELOAD) into a program.
 */
#define _GNU_SOURCE
/* Each of open, open64, fopen, fopen64 and the fortified forms is defined
 * here under its own name: the large-file and 64-bit time flags of firmware
 * builds would make the headers name open and fopen by their 64-bit
 * symbols, defined twice then. The library may call either. */
#undef _FILE_OFFSET_BITS
#undef _TIME_BITS
#include <dlfcn.h>
#include <pthread.h>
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
static unsigned closes[DEVICE_PATH_COUNT];

/* The streams and descriptors open on a device path, so that their closes
 * can be counted. */
#define OPEN_SLOTS 64
static struct open_slot {
	int index; /* into device_paths, plus one; 0: the slot is free */
	FILE *file;
	int fd; /* plus one */
} slots[OPEN_SLOTS];
static pthread_mutex_t slots_lock = PTHREAD_MUTEX_INITIALIZER;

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

unsigned device_root_closes(const char *path)
{
	const int index = device_path_index(path);
	return index < 0 ? 0 : __atomic_load_n(&closes[index], __ATOMIC_RELAXED);
}

void device_root_reset_opens(void)
{
	for (unsigned i = 0; i < DEVICE_PATH_COUNT; i++) {
		__atomic_store_n(&opens[i], 0, __ATOMIC_RELAXED);
		__atomic_store_n(&closes[i], 0, __ATOMIC_RELAXED);
	}
}

static void remember_open(const char *path, FILE *file, int fd)
{
	const int index = device_path_index(path);
	if (index < 0 || (!file && fd < 0))
		return;
	pthread_mutex_lock(&slots_lock);
	for (unsigned i = 0; i < OPEN_SLOTS; i++) {
		if (slots[i].index == 0) {
			slots[i] = (struct open_slot){index + 1, file, fd + 1};
			break;
		}
	}
	pthread_mutex_unlock(&slots_lock);
}

static void count_close(FILE *file, int fd)
{
	pthread_mutex_lock(&slots_lock);
	for (unsigned i = 0; i < OPEN_SLOTS; i++) {
		if (slots[i].index > 0 && ((file && slots[i].file == file) ||
					   (!file && slots[i].fd == fd + 1))) {
			__atomic_add_fetch(&closes[slots[i].index - 1], 1, __ATOMIC_RELAXED);
			slots[i] = (struct open_slot){0, NULL, 0};
			break;
		}
	}
	pthread_mutex_unlock(&slots_lock);
}

#define REAL(name, type) ((type)dlsym(RTLD_NEXT, name))

FILE *fopen(const char *path, const char *mode)
{
	char buf[PATH_MAX];
	FILE *file = REAL("fopen", FILE * (*)(const char *, const char *))(redirect(path, &buf), mode);
	remember_open(path, file, -1);
	return file;
}

FILE *fopen64(const char *path, const char *mode)
{
	char buf[PATH_MAX];
	FILE *file = REAL("fopen64", FILE * (*)(const char *, const char *))(redirect(path, &buf), mode);
	remember_open(path, file, -1);
	return file;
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
	const int fd = REAL("open", int (*)(const char *, int, ...))(redirect(path, &buf), flags, mode);
	remember_open(path, NULL, fd);
	return fd;
}

int open64(const char *path, int flags, ...)
{
	char buf[PATH_MAX];
	va_list ap;
	va_start(ap, flags);
	const int mode = open_mode(flags, ap);
	va_end(ap);
	const int fd = REAL("open64", int (*)(const char *, int, ...))(redirect(path, &buf), flags, mode);
	remember_open(path, NULL, fd);
	return fd;
}

/* What _FORTIFY_SOURCE makes of open() with flags unknown at compile time. */
int __open_2(const char *path, int flags)
{
	char buf[PATH_MAX];
	const int fd = REAL("__open_2", int (*)(const char *, int))(redirect(path, &buf), flags);
	remember_open(path, NULL, fd);
	return fd;
}

int __open64_2(const char *path, int flags)
{
	char buf[PATH_MAX];
	const int fd = REAL("__open64_2", int (*)(const char *, int))(redirect(path, &buf), flags);
	remember_open(path, NULL, fd);
	return fd;
}

/* A stream made of a descriptor opened on a device path: its fclose closes
 * that descriptor, and counts as its close. */
FILE *fdopen(int fd, const char *mode)
{
	FILE *file = REAL("fdopen", FILE * (*)(int, const char *))(fd, mode);
	if (!file)
		return file;
	pthread_mutex_lock(&slots_lock);
	for (unsigned i = 0; i < OPEN_SLOTS; i++) {
		if (slots[i].index > 0 && !slots[i].file && slots[i].fd == fd + 1) {
			slots[i].file = file;
			break;
		}
	}
	pthread_mutex_unlock(&slots_lock);
	return file;
}

int fclose(FILE *file)
{
	count_close(file, -1);
	return REAL("fclose", int (*)(FILE *))(file);
}

int close(int fd)
{
	count_close(NULL, fd);
	return REAL("close", int (*)(int))(fd);
}
