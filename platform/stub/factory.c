/* Stand-in for the device's factory-settings library libfactory.so.
 * The factory settings are a text file of key=value lines, see README.md. */
#define _POSIX_C_SOURCE 200809L
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "factory_settings.h"

#define FACTORY_SETTINGS_PATH "/etc/factory-settings"

struct settings {
	char board_type[32];
	char hw_version[FACTORY_SETTINGS_HW_VERSION_SIZE + 1];
	int has_hw_version;
	long format;
	unsigned long serial;
	long board_answer; /* what the board query answers when it is set */
	int has_board_answer;
};

static int parse_number(const char *text, long *out)
{
	char *end;
	*out = strtol(text, &end, 0);
	return (*text && !*end) ? 0 : -1;
}

static int store(struct settings *s, const char *key, const char *value)
{
	size_t n = strlen(value);
	long number;

	if (!strcmp(key, "board_type")) {
		if (n >= sizeof(s->board_type))
			return -1;
		memcpy(s->board_type, value, n + 1);
		return 0;
	}
	if (!strcmp(key, "hw_version")) {
		if (n >= sizeof(s->hw_version))
			return -1;
		memcpy(s->hw_version, value, n + 1);
		s->has_hw_version = 1;
		return 0;
	}
	if (!strcmp(key, "format") || !strcmp(key, "serial") || !strcmp(key, "board_answer")) {
		if (parse_number(value, &number))
			return -1;
		if (key[0] == 'f') {
			s->format = number;
		} else if (key[0] == 's') {
			s->serial = (unsigned long)number;
		} else {
			s->board_answer = number;
			s->has_board_answer = 1;
		}
		return 0;
	}
	return -1;
}

/* 0 when the file exists and every line is a known key=value pair. */
static int load(struct settings *s)
{
	char *line = NULL; /* each line whole, however long */
	size_t capacity = 0;
	int rc = 0;
	FILE *file = fopen(FACTORY_SETTINGS_PATH, "r");

	memset(s, 0, sizeof(*s));
	s->format = FACTORY_SETTINGS_FORMAT;
	if (!file)
		return -1;
	while (rc == 0 && getline(&line, &capacity, file) >= 0) {
		char *eq;
		line[strcspn(line, "\r\n")] = '\0';
		if (line[0] == '\0' || line[0] == '#')
			continue;
		eq = strchr(line, '=');
		if (!eq) {
			rc = -1;
			break;
		}
		*eq = '\0';
		rc = store(s, line, eq + 1);
	}
	free(line);
	fclose(file);
	return rc;
}

int factory_settings_board_type_is_vqev(void)
{
	struct settings s;
	if (load(&s) != 0)
		return 0;
	/* "Non-zero" is all the device promises for its board type: any such
	 * answer, on request. */
	if (s.has_board_answer)
		return (int)s.board_answer;
	return !strcmp(s.board_type, "vqev");
}

int factory_settings_get(struct factory_settings *fs)
{
	struct settings s;
	if (!fs || load(&s) != 0 || !s.has_hw_version)
		return -1;
	memset(fs, 0, sizeof(*fs));
	fs->serial = (uint32_t)s.serial;
	fs->format = (int32_t)s.format;
	/* A 22-character text fills the field without a terminator, as on a
	 * corrupt record. */
	memcpy(fs->hw_version, s.hw_version, sizeof(fs->hw_version));
	return 0;
}
