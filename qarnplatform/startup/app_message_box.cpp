/*
 * Shows the program's boxes at start-up and escapes package names for the program's mark-up box.
 * ShowSystemMessageBox lets the hook answer first and shows the system box only when the hook does
 * not.
 */
#include "app_message_box.h"

#include <windows.h>

#include "message_box_hook.h"
#include "umessageboxex.h"

void ShowMessageBox(const std::string& text) {
    int result = 0;
    // The null HWND selects the constructor that takes a parent window, so the box has none.
    CUMessageBoxEXProxy box(text, &result, kMessageBoxOk, static_cast<HWND>(nullptr));
    box.DoModal();
}

void ShowSystemMessageBox(const std::string& text, const std::string& caption) {
    int answer = 0;
    // When the hook answers, no window appears and the answer is discarded.
    if (AnswerMessageBoxByHook(text, kMessageBoxOk, &answer)) return;
    MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_OK);
}

std::string EscapeMarkup(const std::string& text) {
    std::string escaped;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A GBK trail byte is never one of these, but keep pairs whole anyway.
        if (IsDBCSLeadByte(static_cast<BYTE>(c)) && i + 1 < text.size()) {
            escaped += c;
            escaped += text[++i];
        } else if (c == '&') {
            escaped += "&amp;";
        } else if (c == '<') {
            escaped += "&lt;";
        } else if (c == '>') {
            escaped += "&gt;";
        } else {
            escaped += c;
        }
    }
    return escaped;
}
