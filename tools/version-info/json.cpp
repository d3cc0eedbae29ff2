// The JSON form: one object, every key of one type, null for what is not
// there. Valid UTF-8 passes through; an invalid byte becomes U+FFFD, and
// stderr says which field held it.
#include "tool.h"

namespace tool {

namespace {

// Length of the valid UTF-8 sequence at text (RFC 3629: no overlong forms,
// no surrogates, nothing above U+10FFFF), or 0.
size_t utf8_sequence(std::string_view text)
{
	const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
	const unsigned char lead = byte(0);
	size_t length;
	unsigned char low = 0x80, high = 0xbf; // the range of the second byte
	if (lead < 0x80)
		return 1;
	if (lead >= 0xc2 && lead <= 0xdf)
		length = 2;
	else if (lead >= 0xe0 && lead <= 0xef) {
		length = 3;
		if (lead == 0xe0)
			low = 0xa0;
		if (lead == 0xed)
			high = 0x9f;
	} else if (lead >= 0xf0 && lead <= 0xf4) {
		length = 4;
		if (lead == 0xf0)
			low = 0x90;
		if (lead == 0xf4)
			high = 0x8f;
	} else
		return 0;
	if (text.size() < length || byte(1) < low || byte(1) > high)
		return 0;
	for (size_t i = 2; i < length; i++)
		if (byte(i) < 0x80 || byte(i) > 0xbf)
			return 0;
	return length;
}

class json_writer {
public:
	explicit json_writer(bool compact) : compact_(compact) {}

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
		out(std::to_string(value));
	}
	void string(std::string_view key, std::string_view value)
	{
		member(key);
		if (!write_string(value))
			diagnose("invalid UTF-8 in " + path(key) + ", written as U+FFFD");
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
	void open(char brace)
	{
		out(std::string_view(&brace, 1));
		first_[++depth_] = true;
		keys_[depth_].clear();
	}
	void newline()
	{
		if (compact_)
			return;
		out("\n");
		out(std::string(2 * depth_, ' '));
	}
	void member(std::string_view key)
	{
		if (!first_[depth_])
			out(",");
		first_[depth_] = false;
		newline();
		write_string(key);
		out(compact_ ? ":" : ": ");
		keys_[depth_] = key;
	}
	std::string path(std::string_view key) const
	{
		std::string joined;
		for (int d = 1; d < depth_; d++)
			joined += keys_[d] + ".";
		return joined + std::string(key);
	}
	// False when an invalid byte had to be replaced.
	bool write_string(std::string_view text)
	{
		bool valid = true;
		std::string s = "\"";
		for (size_t i = 0; i < text.size();) {
			const auto c = static_cast<unsigned char>(text[i]);
			const size_t n = utf8_sequence(text.substr(i));
			if (n == 0) {
				s += "\\ufffd";
				valid = false;
				i++;
				continue;
			}
			if (c == '"' || c == '\\') {
				s += '\\';
				s += static_cast<char>(c);
			} else if (c == '\n') {
				s += "\\n";
			} else if (c == '\t') {
				s += "\\t";
			} else if (c < 0x20 || c == 0x7f) {
				s += "\\u00";
				append_hex(s, c);
			} else {
				s.append(text.substr(i, n));
			}
			i += n;
		}
		s += '"';
		out(s);
		return valid;
	}

	bool compact_;
	int depth_ = 0;
	bool first_[4] = {};
	std::string keys_[4];
};

void software(json_writer &json, const software_version &sw)
{
	if (!sw.record) {
		json.null("software");
		return;
	}
	const version_info &info = *sw.record;
	json.begin_object("software");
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
		json.null("boot");
		return;
	}
	const bool present = boot.present();
	json.begin_object("boot");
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
		json.null("hardware");
		return;
	}
	json.begin_object("hardware");
	json.boolean("present", hw.present());
	json.string("text", hw.text);
	json.string_or_null("version", hw.present(), hw.text);
	json.end_object();
}

} // namespace

int print_json(bool compact)
{
	const software_version sw = read_software();
	const boot_version boot_read = read_boot();
	const board_version hw = read_hardware();

	json_writer json(compact);
	json.begin_object();
	software(json, sw);
	boot(json, boot_read);
	hardware(json, hw);
	json.end_object();
	return sw.record && boot_read.read() && hw.read() ? exit_ok : exit_not_read;
}

} // namespace tool
