# What Kconfig makes of a package's Config.in for a choice of its options:
# each config's bool, depends on (and the if blocks around it), select and
# default y [if EXPR]; a chosen symbol that its dependencies hide is an
# error, as menuconfig would never offer it; one left out that another
# selects is y, as Kconfig makes it. Prints each symbol that ends
# up y, one a line.
#
# usage: awk -v world="SYM..." -v chosen="SYM=y SYM=n..." -f kconfig.awk Config.in
#   world   the symbols of the rest of the configuration that are y
#   chosen  what the integrator sets; the others take their default
function fail(why) { print "kconfig: " why >"/dev/stderr"; failed = 1; exit 1 }
function trim(s) { sub(/[ \t]*#.*$/, "", s); sub(/^[ \t]+/, "", s); sub(/[ \t]+$/, "", s); return s }
# value(EXPR): 1 or 0, for symbols, !, &&, || and parentheses
function value(expr,   out, tok, rest) {
	out = ""
	rest = expr
	while (rest != "") {
		if (match(rest, /^[ \t]+/)) { rest = substr(rest, RLENGTH + 1); continue }
		if (match(rest, /^(&&|\|\||!|\(|\))/)) { out = out substr(rest, 1, RLENGTH); rest = substr(rest, RLENGTH + 1); continue }
		if (match(rest, /^[A-Za-z0-9_]+/)) {
			tok = substr(rest, 1, RLENGTH); rest = substr(rest, RLENGTH + 1)
			out = out ((tok in y) ? 1 : 0)
			continue
		}
		fail("an expression this does not read: " expr)
	}
	return eval(out)
}
# eval(E): E of 0, 1, !, &&, || and parentheses
function eval(e,   prev, a, b) {
	do {
		prev = e
		gsub(/!1/, "0", e); gsub(/!0/, "1", e)
		gsub(/\(1\)/, "1", e); gsub(/\(0\)/, "0", e)
		if (match(e, /[01]&&[01]/)) {
			a = substr(e, RSTART, 1); b = substr(e, RSTART + 3, 1)
			e = substr(e, 1, RSTART - 1) ((a == "1" && b == "1") ? 1 : 0) substr(e, RSTART + 4)
			continue
		}
		# || binds less than &&: only between what no && is beside
		if (match(e, /(^|[(|])[01]\|\|[01]($|[)|])/)) {
			if (substr(e, RSTART, 1) ~ /[(|]/) RSTART++
			a = substr(e, RSTART, 1); b = substr(e, RSTART + 3, 1)
			e = substr(e, 1, RSTART - 1) ((a == "1" || b == "1") ? 1 : 0) substr(e, RSTART + 4)
		}
	} while (e != prev)
	if (e != "0" && e != "1")
		fail("cannot evaluate " e)
	return e + 0
}
BEGIN {
	n = split(world, w, /[ \t\n]+/)
	for (i = 1; i <= n; i++) if (w[i] != "") y[w[i]] = 1
	depth = 0
}
/^[ \t]*(#|$)/ { next }
/^[ \t]*help[ \t]*$/ { in_help = 1; next }
in_help && /^\t\t|^\t  / { next }
{ in_help = 0 }
/^if[ \t]/ { ifs[++depth] = trim(substr($0, 4)); sym = ""; next }
/^endif/ { depth--; sym = ""; next }
/^(menu)?config[ \t]/ {
	sym = $2
	order[++nsyms] = sym
	cond = ""
	for (i = 1; i <= depth; i++) cond = cond (cond == "" ? "" : " && ") "(" ifs[i] ")"
	dep[sym] = cond
	next
}
/^(comment|source|menu|endmenu)/ { sym = ""; next }
sym != "" && /^[ \t]+depends on[ \t]/ { line = trim($0); sub(/^depends on[ \t]+/, "", line); dep[sym] = dep[sym] (dep[sym] == "" ? "" : " && ") "(" line ")"; next }
sym != "" && /^[ \t]+select[ \t]/ { line = trim($0); sub(/^select[ \t]+/, "", line); if (line ~ /[ \t]if[ \t]/) fail("a conditional select: " $0); sel[sym] = sel[sym] " " line; next }
sym != "" && /^[ \t]+default y/ { line = trim($0); sub(/^default y[ \t]*/, "", line); sub(/^if[ \t]+/, "", line); defy[sym] = (line == "" ? "y" : line); next }
{ next }
END {
	if (failed) exit 1
	n = split(chosen, c, /[ \t]+/)
	for (i = 1; i <= n; i++) {
		if (c[i] == "") continue
		split(c[i], kv, "=")
		if (!(kv[1] in dep)) fail("no such option in the Config.in: " kv[1])
		choice[kv[1]] = kv[2]
	}
	# to a fixed point: visible symbols take the choice or the default;
	# what a y symbol selects is y, visible or not
	do {
		changed = 0
		for (i = 1; i <= nsyms; i++) {
			s = order[i]
			if (s in y) continue
			visible = (dep[s] == "" ? 1 : value(dep[s]))
			want = 0
			if (visible && (s in choice)) want = (choice[s] == "y")
			else if (visible && (s in defy)) want = (defy[s] == "y" ? 1 : value(defy[s]))
			if (want) { y[s] = 1; changed = 1 }
		}
		for (s in y) {
			m = split(sel[s], t, /[ \t]+/)
			for (j = 1; j <= m; j++) if (t[j] != "" && !(t[j] in y)) { y[t[j]] = 1; changed = 1 }
		}
	} while (changed)
	for (s in choice) {
		if (choice[s] == "y" && !(s in y)) fail(s " cannot be chosen: it depends on " dep[s])
	}
	for (i = 1; i <= nsyms; i++) if (order[i] in y) print order[i]
}
