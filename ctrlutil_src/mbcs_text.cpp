/*
 * Helpers for text in the system multibyte code page. A lead byte reported by IsDBCSLeadByte marks
 * a two-byte character, and the counting, slicing, cutting and separator search all step over such
 * pairs, so a trail byte is never split off or taken for a separator. EllipsizeText combines the
 * character count, slicing and GDI text measurement to shorten a string until it fits a pixel
 * width on a device context.
 */
#include "mbcs_text.h"

#include <cstring>

namespace {

bool IsLeadByte(char c) { return IsDBCSLeadByte(static_cast<BYTE>(c)) != FALSE; }

int TextWidth(HDC dc, const std::string& text) {
    SIZE size = {0, 0};
    if (text.empty()) return 0;
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

}  // namespace

// Always yields at least one piece: "" gives one empty piece, and "a,,b" split on ',' gives "a",
// "" and "b". Unlike FindSeparators, it does not skip lead bytes.
int SplitString(const std::string& text, char separator, std::vector<std::string>* pieces) {
    pieces->clear();
    size_t start = 0;
    for (size_t pos = text.find(separator); pos != std::string::npos; pos = text.find(separator, start)) {
        pieces->push_back(text.substr(start, pos - start));
        start = pos + 1;
    }
    pieces->push_back(text.substr(start));
    return static_cast<int>(pieces->size());
}

int CountMbcsChars(const std::string& text) {
    int count = 0;
    // A lead byte in the last position counts as one character on its own.
    for (size_t i = 0; i < text.size(); ++i, ++count) {
        if (IsLeadByte(text[i]) && i + 1 < text.size()) ++i;
    }
    return count;
}

std::vector<size_t> FindSeparators(const std::string& text, const char* separators) {
    std::vector<size_t> positions;
    for (size_t i = 0; i < text.size(); ++i) {
        // The trail byte is skipped, so a trail byte equal to a separator is not reported.
        if (IsLeadByte(text[i])) {
            ++i;
        } else if (text[i] != '\0' && std::strchr(separators, text[i])) {
            positions.push_back(i);
        }
    }
    return positions;
}

std::string MidMbcs(const std::string& text, int count, size_t start) {
    std::string out;
    int copied = 0;
    for (size_t i = start; i < text.size();) {
        if (IsLeadByte(text[i])) {
            if (i + 1 >= text.size()) break;  // a lead byte without its trail byte
            out.append(text, i, 2);
            i += 2;
        } else {
            out += text[i++];
        }
        // A count of 0 or less never equals copied after the increment, so everything from start
        // is copied.
        if (++copied == count) break;
    }
    return out;
}

// Keeps whole characters only. With maxBytes 3 and "ab" followed by a two-byte character, the
// result is "ab", 2 bytes long.
std::string CutMbcsBytes(const std::string& text, size_t maxBytes) {
    size_t end = 0;
    while (end < text.size()) {
        size_t next = end + (IsLeadByte(text[end]) ? 2 : 1);
        if (next > text.size() || next > maxBytes) break;
        end = next;
    }
    return text.substr(0, end);
}

std::string EllipsizeText(const std::string& text, HDC dc, int width) {
    if (!dc) return std::string();
    const int total = CountMbcsChars(text);
    std::string candidate = text;
    // Each round drops one more character from the end and appends "...". With 5 characters the
    // candidates are the full text, then 4 characters plus "...", then 3, down to "..." alone.
    for (int removed = 0;; ++removed) {
        int w = TextWidth(dc, candidate);
        // A zero width, as for empty text, gives an empty result.
        if (w == 0) return std::string();
        if (w <= width) return candidate;
        // Not even "..." fits once every character is gone.
        if (removed >= total) return std::string();
        int keep = total - (removed + 1);
        candidate = (keep > 0 ? MidMbcs(text, keep, 0) : std::string()) + "...";
    }
}

std::string AppendCharCopy(const std::string& text, char c) { return text + c; }

void AssignChar(std::string* text, char c) {
    if (text) text->assign(1, c);
}
