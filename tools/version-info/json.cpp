// The JSON form: one object, every key of one type, null for a version that
// cannot be read and the reason under "errors". Valid UTF-8 passes through;
// an invalid byte becomes U+FFFD, and stderr says which field held it.
#include "tool.h"

namespace tool {

namespace {

class json_writer {
public:
	explicit json_writer(json_style style) : compact_(style == json_style::compact) {}

	void begin_object() { open('{'); }
	void begin_object(std::string_view key)
	{
		member(key);
		open('{');
	}
	void end_object()
	{
		depth_--;
		if (!first_[depth_ + 1])
			newline();
		out("}");
		if (depth_ == 0)
			out("\n");
	}
	void null(std::string_view key)
	{
		member(key);
		out("null");
	}
	void boolean(std::string_view key, bool value)
	{
		member(key);
		out(value ? "true" : "false");
	}
	void number(std::string_view key, long long value)
	{
		member(key);
		out(decimal(value));
	}
	void string(std::string_view key, std::string_view value)
	{
		member(key);
		if (!write_string(value))
			diagnose({"invalid UTF-8 in ", path(key), ", written as U+FFFD"});
	}
	// A string, or null where there is none.
	void string_or_null(std::string_view key, bool there, std::string_view value)
	{
		if (there)
			string(key, value);
		else
			null(key);
	}

private:
	static constexpr int max_depth = 2; // the object, a version's object

	void open(char brace)
	{
		out(std::string_view(&brace, 1));
		first_[++depth_] = true;
	}
	void newline()
	{
		if (compact_)
			return;
		out("\n");
		for (int d = 0; d < depth_; d++)
			out("  ");
	}
	void member(std::string_view key)
	{
		if (!first_[depth_])
			out(",");
		first_[depth_] = false;
		newline();
		write_string(key);
		out(compact_ ? ":" : ": ");
		if (depth_ == 1)
			section_ = key;
	}
	// Where a string is: every string is a member of a version's object.
	message path(std::string_view key) const { return concat({section_, ".", key}); }
	// False when an invalid byte had to be replaced. Written a piece at a
	// time: a raw boot text is longer than any one buffer here.
	bool write_string(std::string_view s)
	{
		bool valid = true;
		out("\"");
		for (size_t i = 0; i < s.size();) {
			const auto c = static_cast<unsigned char>(s[i]);
			const size_t n = utf8_sequence(slice(s, i));
			text<8> escaped;
			if (n == 0) {
				escaped = "\\ufffd";
				valid = false;
			} else if (c == '"' || c == '\\') {
				escaped += '\\';
				escaped += static_cast<char>(c);
			} else if (c == '\n') {
				escaped = "\\n";
			} else if (c == '\t') {
				escaped = "\\t";
			} else if (c < 0x20 || c == 0x7f) {
				escaped = "\\u00";
				append_hex(escaped, c);
			} else {
				escaped = slice(s, i, n);
			}
			out(escaped);
			i += n ? n : 1; // an invalid byte stands alone
		}
		out("\"");
		return valid;
	}

	bool compact_;
	int depth_ = 0;
	bool first_[max_depth + 1] = {};
	std::string_view section_; // the key of the object being written
};

void software(json_writer &json, const software_version &sw)
{
	if (!sw.record) {
		json.null(json_key(source::software));
		return;
	}
	const version_info &info = *sw.record;
	json.begin_object(json_key(source::software));
	json.string("text", sw.text);
	json.string("version", sw.number);
	json.number("first", info.hw);
	json.number("major", info.major);
	json.string("minor", minor_text(info));
	if (info.minor_is_str)
		json.null("minor_number");
	else
		json.number("minor_number", info.minor);
	json.number("build", info.build);
	json.string("revision", field(info.revision));
	json.string("date", field(info.date));
	json.string("time", field(info.time));
	json.end_object();
}

void boot(json_writer &json, const boot_version &boot)
{
	if (!boot.read()) {
		json.null(json_key(source::boot));
		return;
	}
	const bool present = boot.is_present();
	json.begin_object(json_key(source::boot));
	json.boolean("present", present);
	json.string("text", boot.text);
	json.string_or_null("raw", present, boot.raw);
	json.string_or_null("version", present, field(boot.record.version));
	json.string_or_null("date", present, field(boot.record.date));
	json.string_or_null("time", present, field(boot.record.time));
	json.end_object();
}

void hardware(json_writer &json, const board_version &hw)
{
	if (!hw.read()) {
		json.null(json_key(source::hardware));
		return;
	}
	json.begin_object(json_key(source::hardware));
	json.boolean("present", hw.is_present());
	json.string("text", hw.text);
	json.string_or_null("version", hw.is_present(), hw.text);
	json.end_object();
}

// Why each version that is null could not be read, under its key.
void errors(json_writer &json, bool software_read, bool boot_read, bool hardware_read)
{
	json.begin_object("errors");
	const bool read[] = {software_read, boot_read, hardware_read};
	for (const source from : {source::software, source::boot, source::hardware})
		if (!read[static_cast<int>(from)])
			json.string(json_key(from), why_not_read(from));
	json.end_object();
}

} // namespace

int print_json(json_style style)
{
	const software_version sw = read_software();
	const boot_version boot_read = read_boot();
	const board_version hw = read_hardware();

	json_writer json(style);
	json.begin_object();
	software(json, sw);
	boot(json, boot_read);
	hardware(json, hw);
	errors(json, sw.record.has_value(), boot_read.read(), hw.read());
	json.end_object();
	return sw.record && boot_read.read() && hw.read() ? exit_ok : exit_not_read;
}

} // namespace tool
