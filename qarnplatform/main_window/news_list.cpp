#include "news_list.h"

#include "base64.h"
#include "mbcs_text.h"
#include "window/shell_open.h"
#include "text_encoding.h"
#include "url_escape.h"
#include "xml_document.h"

namespace {

// The text of the next child of that name after the current position, or
// "" (the position stays) when there is none.
std::string NextChildText(CXmlDocument& xml, const char* name) {
    return xml.FindElem(name) ? xml.GetExactData() : std::string();
}

std::string DecodeField(const std::string& text) {
    std::string decoded;
    UrlDecodeText(CBase64().Decode(text), &decoded);
    return decoded;
}

}  // namespace

BOOL ParseNewsReply(const std::string& reply, NewsList* list) {
    CXmlDocument xml;
    if (!xml.LoadBytes(reply) || !xml.FindElem() || !xml.IntoElem()) return FALSE;
    list->clear();
    int count = 0;
    while (count < kMaxNewsItems && xml.FindElem("message")) {
        xml.IntoElem();
        // "title" is looked for after "url", as the platform writes them.
        const std::string address = DecodeField(NextChildText(xml, "url"));
        const std::string title = DecodeField(NextChildText(xml, "title"));
        xml.OutOfElem();
        tagNewsItem item;
        item.title = Utf8ToAnsi(title);
        item.address = IsWebAddress(address) ? address : std::string();
        (*list)[count++] = item;
    }
    return TRUE;
}

std::string WrapText(const std::string& text, int n) {
    if (text.size() <= static_cast<size_t>(n)) return text;
    const std::string first = MidMbcs(text, n, 0);
    const std::string second = MidMbcs(text, n, first.size());
    return first + "\n" + second;
}

RECT NewsLabelRect(const std::string& text) {
    const int y = text.size() < 21 ? 522 : 516;
    return RECT{46, y, 46 + 155, y + 28};
}

UINT NewsTickerPeriod(size_t count) { return count ? kNewsRoundMs / static_cast<UINT>(count) : kNewsRoundMs; }
