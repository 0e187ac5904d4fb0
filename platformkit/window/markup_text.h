// The simple mark-up of the program's notices: "<center>" ... "</center>"
// centres lines, "<font color=#RRGGBB>" ... "</font>" colours a run, "<br>"
// and a newline break lines, "&lt;" "&gt;" "&amp;" "&quot;" "&nbsp;" stand for
// their characters. Tag names are not case-sensitive; anything else that
// looks like a tag is shown as it stands. Works on ANSI (GBK) bytes: the
// bytes of the mark-up never occur inside a double-byte character.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct MarkupRun {
    std::string text;
    // 0x00BBGGRR, as Windows colours are laid out.
    uint32_t color = 0;
};

struct MarkupLine {
    std::vector<MarkupRun> runs;
    bool centered = false;
};

// Always at least one line; runs of a line are never empty texts.
std::vector<MarkupLine> ParseMarkup(const std::string& text, uint32_t defaultColor);

// The plain text of the lines, joined with "\n" (for tests and diagnostics).
std::string MarkupPlainText(const std::vector<MarkupLine>& lines);
