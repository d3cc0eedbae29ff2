// version-info compare A OP B: whether the relation holds between two
// versions of one kind, in the order of libversion_compare.h. Exit 0 when it
// holds, 1 when it does not, 2 when it cannot be decided: bad usage, an
// operand that is no version, or a version of the device that cannot be read
// or that this board does not have.
#include "tool.h"

namespace tool {

namespace {

struct relation {
	const char *name;
	bool (*holds)(int order);
};

const relation relations[] = {
	{"lt", [](int o) { return o < 0; }}, {"le", [](int o) { return o <= 0; }},
	{"eq", [](int o) { return o == 0; }}, {"ne", [](int o) { return o != 0; }},
	{"ge", [](int o) { return o >= 0; }}, {"gt", [](int o) { return o > 0; }},
};

const relation *find_relation(std::string_view name)
{
	for (const relation &r : relations)
		if (name == r.name)
			return &r;
	return nullptr;
}

// The keywords that stand for the device's own versions.
constexpr std::string_view installed = "installed", boot_loader = "boot-loader", hardware = "hardware";

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_mark(char c) { return c == '.' || c == '+' || c == '-' || c == '~' || c == '_'; }

// Leaves at at the first byte past the run of bytes that pass.
size_t run(std::string_view s, size_t at, bool (*passes)(char))
{
	while (at < s.size() && passes(s[at]))
		at++;
	return at;
}

bool all_digits(std::string_view s)
{
	return !s.empty() && run(s, 0, is_digit) == s.size();
}

// A text minor: a head of digits, letters and digits (7b, 7b2, 7rc1) or of
// letters then digits (rc1), then any number of parts of letters and
// digits, each after one mark (7-rc1, 7~beta.2, rc1+git). Typos such as
// x, or 7build1534 (the build without its blanks), are none.
bool is_text_minor(std::string_view s)
{
	size_t at = run(s, 0, is_digit);
	if (at > 0) {
		const size_t letters = run(s, at, is_letter);
		if (slice(s, at, letters - at) == "build")
			return false;
		at = run(s, letters, is_digit);
	} else {
		at = run(s, 0, is_letter);
		const size_t digits_from = at;
		at = run(s, at, is_digit);
		if (digits_from == 0 || at == digits_from)
			return false;
	}
	while (at < s.size()) {
		if (!is_mark(s[at]))
			return false;
		const size_t part_from = at + 1;
		at = run(s, part_from, [](char c) { return is_letter(c) || is_digit(c); });
		if (at == part_from)
			return false;
	}
	return true;
}

// A word of a boot-loader or hardware version: printable ASCII letters,
// digits and the marks . + - ~ _.
bool is_version_word(std::string_view s)
{
	return !s.empty() && s.size() <= 127 &&
	       run(s, 0, [](char c) { return is_letter(c) || is_digit(c) || is_mark(c); }) == s.size();
}

// Why an operand is no version; empty while it is one.
using problem = message;

// Decimal digits with a value from 0 to 2147483647, whatever long is.
bool number(std::string_view digits, std::string_view what, int32_t &value, problem &why)
{
	if (!all_digits(digits)) {
		why = concat({what, " ", quoted(digits), " is not decimal digits"});
		return false;
	}
	int64_t sum = 0;
	for (const char c : digits) {
		sum = sum * 10 + (c - '0');
		if (sum > INT32_MAX) {
			why = concat({what, " ", quoted(digits), " is larger than 2147483647"});
			return false;
		}
	}
	value = static_cast<int32_t>(sum);
	return true;
}

struct software_operand {
	version_info record{};
	bool has_build = false;
};

bool minor(std::string_view text, version_info &info, problem &why)
{
	if (all_digits(text))
		return number(text, "the minor", info.minor, why);
	if (text.size() >= sizeof(info.minor_str)) {
		why = "the minor is longer than 63 characters";
		return false;
	}
	if (!is_text_minor(text)) {
		why = concat({"the minor ", quoted(text), " is neither a number nor a word such as 7b, 7-rc1 or rc1"});
		return false;
	}
	memcpy(info.minor_str, text.data(), text.size());
	info.minor_is_str = 1;
	return true;
}

// "4.2.7" or "4.2.7 build 1534".
bool short_form(std::string_view text, software_operand &op, problem &why)
{
	constexpr std::string_view build_word = " build ";
	std::string_view branch = text;
	if (const size_t at = text.find(build_word); at != std::string_view::npos) {
		branch = slice(text, 0, at);
		if (!number(slice(text, at + build_word.size()), "the build", op.record.build, why))
			return false;
		op.has_build = true;
	}
	const size_t first_dot = branch.find('.');
	const size_t second_dot = first_dot == std::string_view::npos ? first_dot : branch.find('.', first_dot + 1);
	if (second_dot == std::string_view::npos) {
		why = "a version number has three parts, as 4.2.7";
		return false;
	}
	return number(slice(branch, 0, first_dot), "the first number", op.record.hw, why) &&
	       number(slice(branch, first_dot + 1, second_dot - first_dot - 1), "the major number",
		      op.record.major, why) &&
	       minor(slice(branch, second_dot + 1), op.record, why);
}

// "4.2.7 build 1534[3fa2c91] (2019-06-21 14:05:09)": the shape the library
// prints, nothing after it. Version and build obey the short form's rules;
// the revision, date and time never count, and are taken as the printer
// wrote them: any revision, a date and a time without blanks.
bool full_text(std::string_view text, software_operand &op, problem &why)
{
	constexpr std::string_view shape = "not 'VERSION build N[REVISION] (DATE TIME)'";
	const size_t open = text.find('[');
	const size_t close = text.rfind("] (");
	const size_t date = close + 3;
	// Without "] (" there is no blank after it either.
	const size_t blank = close == std::string_view::npos ? close : text.find(' ', date);
	if (close < open || text.back() != ')' || blank == std::string_view::npos || blank == date || blank + 2 >= text.size() ||
	    text.find(' ', blank + 1) != std::string_view::npos) {
		why = shape;
		return false;
	}
	if (!short_form(slice(text, 0, open), op, why))
		return false;
	if (!op.has_build)
		why = shape;
	return op.has_build;
}

// The device's own version, where text is installed or one of the texts
// the tool prints of it (whatever its minor, as it is shown).
std::optional<software_operand> installed_version(std::string_view text)
{
	const bool keyword = text == installed;
	const software_version sw = keyword ? read_software() : load_software();
	if (!sw.record)
		return std::nullopt;
	const bool with_build = keyword || prints_as(sw.text, text) || prints_as(sw.number_build, text);
	if (!with_build && !prints_as(sw.number, text))
		return std::nullopt;
	return software_operand{*sw.record, with_build};
}

// A software version as the command line gives it: installed, a full text
// (it has the bracketed revision) or a short form, or a text the tool
// prints of the device's own.
std::optional<software_operand> software_version_of(const char *arg)
{
	const std::string_view text = arg;
	if (text == installed)
		return installed_version(text);
	software_operand op;
	problem why;
	if (text.find('[') != std::string_view::npos ? full_text(text, op, why) : short_form(text, op, why))
		return op;
	if (const std::optional<software_operand> own = installed_version(text))
		return own;
	diagnose({"not a software version: ", quoted(text), ": ", why,
		 " (expected installed, 4.2.7, 4.2.7 build 1534 or a full version text)"});
	return std::nullopt;
}

int compare_software(const char *a, const relation &r, const char *b)
{
	const std::optional<software_operand> x = software_version_of(a);
	const std::optional<software_operand> y = software_version_of(b);
	if (!x || !y)
		return undecided;
	version_info left = x->record, right = y->record;
	// A side that names no build asks for this version whatever the build.
	if (!x->has_build || !y->has_build)
		right.build = left.build;
	return r.holds(version_compare_sw(&left, &right)) ? relation_holds : relation_fails;
}

// The device's boot-loader version word or hardware version, or a version
// text of the same kind.
std::optional<line> board_version_of(std::string_view keyword, const char *arg)
{
	const std::string_view what = keyword == boot_loader ? "boot-loader" : "hardware";
	const bool own = arg == keyword;
	if (!own && is_version_word(arg))
		return line(arg);
	line version;
	board_version::kind state;
	// A text that is no version word, taken back where the tool printed
	// it of the device's own: the boot loader's in every query of it.
	bool printed = false;
	if (keyword == boot_loader) {
		const boot_version boot = read_boot();
		state = boot.state;
		version = field(boot.record.version);
		printed = prints_as(boot.text, arg) || prints_as(boot.raw, arg);
	} else {
		const board_version hw = read_hardware();
		state = hw.state;
		version = hw.text;
	}
	const bool present = state == board_version::present;
	if (!own && !(present && (printed || prints_as(version, arg)))) {
		diagnose({"not a ", what, " version: ", quoted(arg),
			 " (one word of letters, digits and . + - ~ _)"});
		return std::nullopt;
	}
	if (state == board_version::absent)
		diagnose({"this board has no ", what, " version to compare"});
	return present ? std::optional<line>(version) : std::nullopt;
}

// U-Boot's order of its own versions, made the natural order in place: a
// pre-release, -rcN, comes before its release, as ~rcN does. A build from
// git, 2023.01-00012-gdeadbee (setlocalversion's count of commits since
// the release and the commit, then -dirty where the tree had changes),
// comes after its release by the count in the natural order already.
void in_uboot_order(char *version)
{
	for (; *version; version++)
		if (strncmp(version, "-rc", 3) == 0 && is_digit(version[3]))
			*version = '~';
}

bool is_board_keyword(std::string_view arg)
{
	return arg == boot_loader || arg == hardware;
}

int compare_board(std::string_view keyword, const char *a, const relation &r, const char *b)
{
	std::optional<line> x = board_version_of(keyword, a);
	std::optional<line> y = board_version_of(keyword, b);
	if (!x || !y)
		return undecided;
	if (keyword == boot_loader) {
		in_uboot_order(x->data());
		in_uboot_order(y->data());
	}
	return r.holds(version_compare_natural(x->c_str(), y->c_str())) ? relation_holds : relation_fails;
}

} // namespace

int compare(int argc, char **argv)
{
	if (argc != 3) {
		diagnose({"compare takes three arguments: A OP B"});
		return undecided;
	}
	const relation *r = find_relation(argv[1]);
	if (!r) {
		diagnose({"unknown relation ", quoted(argv[1]), " (lt, le, eq, ne, ge or gt)"});
		return undecided;
	}
	const std::string_view a = argv[0], b = argv[2];
	if (!is_board_keyword(a) && !is_board_keyword(b))
		return compare_software(argv[0], *r, argv[2]);
	const std::string_view keyword = is_board_keyword(a) ? a : b;
	const std::string_view other = keyword == a ? b : a;
	if (other != keyword && (is_board_keyword(other) || other == installed)) {
		diagnose({"cannot compare the ", keyword, " version with the ", other, " version"});
		return undecided;
	}
	return compare_board(keyword, argv[0], *r, argv[2]);
}

} // namespace tool
