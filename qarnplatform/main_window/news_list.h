// The platform's news as the main window shows it: the reply's items, the
// two-line wrap of a title, where the label stands and how often the
// ticker steps.
//
// A news reply is an XML document whose root holds "message" elements, each
// with "url" and "title": Base64 of URL-encoded text, the title in UTF-8.
#pragma once

#include <windows.h>

#include <map>
#include <string>

struct tagNewsItem {
    std::string title;    // ANSI, shown
    std::string address;  // a web address, or "" when the item opens nothing
};

// Items by position 0, 1, 2 ... in reply order.
using NewsList = std::map<int, tagNewsItem>;

// The ticker shows each item once per ten minutes; with more items than
// this the period would fall to 0 ms, so later items are dropped.
constexpr int kMaxNewsItems = 60;
constexpr UINT kNewsRoundMs = 600000;

// FALSE for a reply that is no XML document: the caller keeps its list.
// Otherwise *list holds the reply's items (at most kMaxNewsItems); a missing
// "url" or "title" reads as "", and an address that is no web address
// (http:// or https:// with a host) becomes "".
BOOL ParseNewsReply(const std::string& reply, NewsList* list);

// The text unchanged when it has at most n bytes; otherwise its first n
// characters, a line feed and up to n more (a GBK character counts once and
// is never split). Anything after that is not shown.
std::string WrapText(const std::string& text, int n);

// The label's place for a text: a text of 21 bytes or more wraps to two
// lines, so its label starts six pixels higher.
RECT NewsLabelRect(const std::string& text);

// The ticker's step for that many items (at least one).
UINT NewsTickerPeriod(size_t count);
