# Reads BitBake metadata as BitBake reads it for a target recipe (glibc,
# MIPS), in the order given (configuration, then the recipe with each
# class it inherits read where it inherits it, then the recipe's appends),
# and answers one query:
#   -v query=get -v name=VAR        VAR's value, expanded
#   -v query=function -v name=TASK  TASK's shell body with its :append
#                                   bodies after it, expanded as BitBake
#                                   expands a shell task (a name it does not
#                                   know stays as written)
#   -v query=inherits               the classes inherited, one a line
# (Of Python, os.path.normpath('PATH') alone is read.)
# -v preset="NAME=VALUE\n..." sets variables before everything (WORKDIR,
# S, B, D...). Reads assignments (=, ?=, ??=, :=, +=, =+, .=, =.), with
# :append and :prepend, and the overrides of a target build (class-target,
# libc-glibc, mipsarch) against those of other builds (class-native,
# class-nativesdk, libc-musl...): a value of those is dropped. Flags,
# addtask/deltask and Python functions pass. Any other line, a Python
# expression where a value is needed, or an unset variable there, fails
# with the cause.
function fail(why) { print "metadata: " why >"/dev/stderr"; failed = 1; exit 1 }
function trim(s) { sub(/^[ \t]+/, "", s); sub(/[ \t]+$/, "", s); return s }
# expand S: ${NAME} replaced by NAME's value; lenient (a shell task):
# unknown names and shell's own ${...} forms kept as written
function expand(s, depth, lenient,   out, i, j, name) {
	if (depth > 30)
		fail("a variable that names itself: " s)
	out = ""
	while ((i = index(s, "${")) > 0) {
		out = out substr(s, 1, i - 1)
		s = substr(s, i + 2)
		if ((j = index(s, "}")) == 0) {
			if (lenient) { out = out "${"; continue }
			fail("no } after ${" s)
		}
		if (substr(s, 1, 1) == "@")
			j = closing(s)
		name = substr(s, 1, j - 1)
		if (name ~ /^@os[.]path[.]normpath\(\x27[^\x27]*\x27\)$/) {
			# (the one Python expression read: a path made normal)
			s = substr(s, j + 1)
			out = out normpath(expand(substr(name, 20, length(name) - 21), depth + 1, 0))
			continue
		}
		if (name ~ /^@/)
			fail("a Python expression where a value is needed: ${" name "}")
		if (name !~ /^[A-Za-z0-9_+.\/~:-]+$/ || !known(name)) {
			if (lenient) { out = out "${"; continue }
			fail("${" name "} is not set")
		}
		s = substr(s, j + 1)
		out = out expand(final(name), depth + 1, 0)
	}
	return out s
}
# closing S: where the } is that closes the ${ before S, with the ${...}
# in it (a Python expression holds them)
function closing(s,   k, depth, c) {
	depth = 1
	for (k = 1; k <= length(s); k++) {
		c = substr(s, k, 1)
		if (c == "{") depth++
		else if (c == "}" && --depth == 0) return k
	}
	fail("no } after ${" s)
}
# normpath PATH: an absolute PATH without . and .. parts or repeated /
function normpath(path,   parts, n, k, out, depth, stack) {
	if (path !~ /^\//)
		fail("os.path.normpath of a relative path: " path)
	n = split(path, parts, "/")
	depth = 0
	for (k = 1; k <= n; k++) {
		if (parts[k] == "" || parts[k] == ".") continue
		if (parts[k] == "..") { if (depth > 0) depth--; continue }
		stack[++depth] = parts[k]
	}
	out = ""
	for (k = 1; k <= depth; k++) out = out "/" stack[k]
	return out == "" ? "/" : out
}
function known(name) { return (name in value) || (name in weak) || (name in over) || (name in app) || (name in pre) }
# the value after parsing: the override's where one is active, else the
# value, else the weak default; then :prepend and :append
function final(name,   v) {
	if (name in over) v = over[name]
	else if (name in value) v = value[name]
	else if (name in weak) v = weak[name]
	else v = ""
	return pre[name] v app[name]
}
# split_name NAME: sets base, op (append, prepend or "") and active (0 when
# an override of another build is in it)
function split_name(n,   parts, k, p) {
	op = ""; active = 1; cond = 0
	k = split(n, parts, ":")
	base = parts[1]
	for (p = 2; p <= k; p++) {
		if (parts[p] == "append" || parts[p] == "prepend") op = parts[p]
		else if (parts[p] == "remove") fail("an override this check does not read: " n)
		else if (parts[p] in on) cond = 1
		else if (parts[p] in off) active = 0
		else base = base ":" parts[p] # a package's name, as in FILES:${PN}-dev
	}
}
BEGIN {
	split("class-target libc-glibc mipsarch linux", list, " ")
	for (k in list) on[list[k]] = 1
	split("class-native class-nativesdk class-cross class-crosssdk libc-musl libc-newlib allarch", list, " ")
	for (k in list) off[list[k]] = 1
	n = split(preset, list, "\n")
	for (k = 1; k <= n; k++)
		if ((i = index(list[k], "=")) > 0)
			value[substr(list[k], 1, i - 1)] = substr(list[k], i + 1)
}
in_function {
	if ($0 ~ /^}/) {
		in_function = 0
		if (function_keep) {
			if (function_op == "append") fapp[function_name] = fapp[function_name] body
			else if (function_op == "prepend") fpre[function_name] = body fpre[function_name]
			else fbody[function_name] = body
		}
		next
	}
	body = body $0 "\n"
	next
}
pending != "" { $0 = pending $0; pending = "" }
/\\$/ { pending = substr($0, 1, length($0) - 1) " "; next }
/^[ \t]*(#|$)/ { next }
/^[ \t]*inherit[ \t]/ {
	k = split(trim(substr(trim($0), 8)), list, /[ \t]+/)
	for (p = 1; p <= k; p++) inherited[++inherits] = list[p]
	next
}
/^[ \t]*(include|require|addtask|deltask|addhandler|EXPORT_FUNCTIONS)[ \t]/ { next }
/^[ \t]*python[ \t]/ { in_function = 1; function_keep = 0; body = ""; next }
/^[ \t]*(fakeroot[ \t]+)?[A-Za-z0-9_:${}.-]+[ \t]*\(\)[ \t]*\{[ \t]*$/ {
	line = trim($0)
	sub(/^fakeroot[ \t]+/, "", line)
	sub(/[ \t]*\(\)[ \t]*\{$/, "", line)
	split_name(expand(line, 0, 0))
	in_function = 1; function_keep = active; function_name = base; function_op = op; body = ""
	next
}
{
	line = trim($0)
	sub(/^export[ \t]+/, "", line)
	if ((i = index(line, "=")) == 0)
		fail("a line that is no assignment: " $0)
	assign = "="
	before = substr(line, i - 1, 1)
	after = substr(line, i + 1, 1)
	name_end = i - 1
	if (before == "?" && substr(line, i - 2, 1) == "?") { assign = "??="; name_end = i - 3 }
	else if (before ~ /[?:+.]/) { assign = before "="; name_end = i - 2 }
	else if (after ~ /[+.]/) { assign = "=" after; i++ }
	lhs = trim(substr(line, 1, name_end))
	rest = trim(substr(line, i + 1))
	if (lhs ~ /\[/)
		next # a flag
	quote = substr(rest, 1, 1)
	if ((quote != "\"" && quote != "\x27") || substr(rest, length(rest), 1) != quote || length(rest) < 2)
		fail("a value without quotes: " $0)
	v = substr(rest, 2, length(rest) - 2)
	split_name(expand(lhs, 0, 0))
	if (!active)
		next
	if (op == "append") { app[base] = app[base] v; next }
	if (op == "prepend") { pre[base] = v pre[base]; next }
	if (cond) {
		# an override of this build: its value stands for the variable's
		if (assign == "+=") over[base] = (base in over ? over[base] " " : "") v
		else if (assign == "?=" || assign == "??=") { if (!(base in over)) over[base] = v }
		else over[base] = v
		next
	}
	# := would expand at once; the values asked for are never set so
	if (assign == "=" || assign == ":=") value[base] = v
	else if (assign == "?=") { if (!(base in value)) value[base] = v }
	else if (assign == "??=") weak[base] = v
	else if (assign == "+=") value[base] = (base in value ? value[base] " " : "") v
	else if (assign == "=+") value[base] = v (base in value ? " " value[base] : "")
	else if (assign == ".=") value[base] = value[base] v
	else if (assign == "=.") value[base] = v value[base]
	else fail("an operator this check does not read: " $0)
}
END {
	if (failed)
		exit 1
	if (pending != "")
		fail("a continuation line at the end")
	if (in_function)
		fail("a function without its closing }")
	if (query == "get")
		print expand(final(name), 0, 0)
	else if (query == "function")
		printf "%s", expand(fpre[name] fbody[name] fapp[name], 0, 1)
	else if (query == "inherits")
		for (p = 1; p <= inherits; p++) print inherited[p]
	else
		fail("no such query: " query)
}
