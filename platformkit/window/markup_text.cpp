/*
 * ParseMarkup scans the text once, gathering plain characters in pending. Tags, line breaks and
 * the end of the text flush pending into Builder, which appends runs to the current line and
 * merges neighbouring runs of one colour. The tags understood are center, /center, br, font with
 * color=#RRGGBB, and /font; anything else, including a '<' that never closes, stays as text. Font
 * colours form a stack that /font pops, and the center flag marks each line that gets text while
 * it is on. MarkupPlainText joins the runs back, one line per "\n".
 */
#include "window/markup_text.h"

#include <cctype>

namespace {

std::string Lower(const std::string& text) {
    std::string lower = text;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

std::string Trim(const std::string& text) {
    // Only spaces and tabs count as blanks.
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#RRGGBB", quoted or not, as a Windows colour; false when malformed.
bool ParseColor(std::string value, uint32_t* color) {
    value = Trim(value);
    // A value quoted on both ends with the same quote loses the quotes; mismatched quotes stay and
    // fail the length check.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    if (value.size() != 7 || value[0] != '#') return false;
    int digits[6];
    for (int i = 0; i < 6; ++i) {
        digits[i] = HexDigit(value[static_cast<size_t>(i) + 1]);
        if (digits[i] < 0) return false;
    }
    uint32_t red = static_cast<uint32_t>(digits[0] * 16 + digits[1]);
    uint32_t green = static_cast<uint32_t>(digits[2] * 16 + digits[3]);
    uint32_t blue = static_cast<uint32_t>(digits[4] * 16 + digits[5]);
    *color = red | (green << 8) | (blue << 16);
    return true;
}

// The colour of a "font" tag's body ("font color=#FF0000"); false when the
// tag is not a font tag with a colour.
bool ParseFontTag(const std::string& body, uint32_t* color) {
    std::string lower = Lower(body);
    // The name must be "font" followed by whitespace, so "font" alone and "fontx" are refused.
    if (lower.compare(0, 4, "font") != 0 || lower.size() == 4 || !std::isspace(static_cast<unsigned char>(lower[4])))
        return false;
    size_t at = lower.find("color", 4);
    if (at == std::string::npos) return false;
    size_t equals = lower.find('=', at + 5);
    // Only blanks may stand between "color" and "="; for example "font color = #00FF00" passes.
    if (equals == std::string::npos || Trim(lower.substr(at + 5, equals - at - 5)) != "") return false;
    std::string value = body.substr(equals + 1);
    // The value ends at the first blank after its start, so "font color='#00FF00' size=2" parses
    // "'#00FF00'"; a value of blanks only goes to ParseColor whole and fails there.
    size_t end = value.find_first_of(" \t", value.find_first_not_of(" \t"));
    return ParseColor(end == std::string::npos ? value : value.substr(0, end), color);
}

class Builder {
public:
    explicit Builder(uint32_t defaultColor) : defaultColor_(defaultColor) { lines_.emplace_back(); }

    void Text(const std::string& text) {
        if (text.empty()) return;
        MarkupLine& line = lines_.back();
        // A line counts as centred when any of its text arrives while centring is on.
        if (center_) line.centered = true;
        uint32_t color = colors_.empty() ? defaultColor_ : colors_.back();
        // Text in the colour of the line's last run extends that run instead of adding one.
        if (!line.runs.empty() && line.runs.back().color == color) {
            line.runs.back().text += text;
        } else {
            line.runs.push_back(MarkupRun{text, color});
        }
    }
    void Break() {
        // An empty line ended while centring is on is still marked centred.
        if (center_ && lines_.back().runs.empty()) lines_.back().centered = true;
        lines_.emplace_back();
    }
    void Center(bool on) { center_ = on; }
    void PushColor(uint32_t color) { colors_.push_back(color); }
    void PopColor() {
        // A "/font" with no open font tag is ignored.
        if (!colors_.empty()) colors_.pop_back();
    }
    std::vector<MarkupLine> Take() { return std::move(lines_); }

private:
    uint32_t defaultColor_;
    bool center_ = false;
    std::vector<uint32_t> colors_;
    std::vector<MarkupLine> lines_;
};

// Handles the tag body; false when it is not a tag of the mark-up.
bool ApplyTag(const std::string& body, Builder* builder) {
    // Tag names are trimmed and case-insensitive, so "BR /" and " Center " are tags.
    std::string name = Lower(Trim(body));
    if (name == "center") {
        builder->Center(true);
    } else if (name == "/center") {
        builder->Center(false);
    } else if (name == "br" || name == "br/" || name == "br /") {
        builder->Break();
    } else if (name == "/font") {
        builder->PopColor();
    } else {
        uint32_t color = 0;
        // A body that is no font tag with a colour is not a tag, and the caller keeps it as text.
        if (!ParseFontTag(Trim(body), &color)) return false;
        builder->PushColor(color);
    }
    return true;
}

bool ApplyEntity(const std::string& text, size_t at, std::string* pending, size_t* length) {
    static const struct {
        const char* name;
        const char* value;
    } kEntities[] = {{"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}, {"&quot;", "\""}, {"&nbsp;", " "}};
    for (const auto& entity : kEntities) {
        std::string name = entity.name;
        // Entity names are case-insensitive, so "&AMP;" decodes too; "&nbsp;" becomes a plain
        // space.
        if (Lower(text.substr(at, name.size())) == name) {
            *pending += entity.value;
            *length = name.size();
            return true;
        }
    }
    return false;
}

}  // namespace

std::vector<MarkupLine> ParseMarkup(const std::string& text, uint32_t defaultColor) {
    Builder builder(defaultColor);
    std::string pending;
    auto flush = [&] {
        builder.Text(pending);
        pending.clear();
    };
    for (size_t i = 0; i < text.size();) {
        char c = text[i];
        if (c == '<') {
            size_t close = text.find('>', i + 1);
            if (close != std::string::npos) {
                std::string body = text.substr(i + 1, close - i - 1);
                // Pending text is flushed before the body is tried; if the body is not a tag, the
                // '<' starts new pending text in the same colour, which later merges with the run.
                flush();
                // A body holding '<' is no tag: in "a < b <br>" the first '<' stays text and the
                // scan reaches "<br>" on its own.
                if (body.find('<') == std::string::npos && ApplyTag(body, &builder)) {
                    i = close + 1;
                    continue;
                }
            }
            pending += c;
            ++i;
        } else if (c == '\r' || c == '\n') {
            flush();
            builder.Break();
            // "\r\n" makes one break; a lone "\r" or "\n" makes one each, so "\n\n" leaves an
            // empty line.
            i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
        } else if (c == '&') {
            size_t length = 0;
            if (ApplyEntity(text, i, &pending, &length)) {
                i += length;
            } else {
                pending += c;
                ++i;
            }
        } else {
            pending += c;
            ++i;
        }
    }
    flush();
    return builder.Take();
}

std::string MarkupPlainText(const std::vector<MarkupLine>& lines) {
    std::string plain;
    for (size_t i = 0; i < lines.size(); ++i) {
        // Lines are joined with "\n" and none trails; ParseMarkup always answers at least one
        // line.
        if (i) plain += "\n";
        for (const MarkupRun& run : lines[i].runs) plain += run.text;
    }
    return plain;
}
