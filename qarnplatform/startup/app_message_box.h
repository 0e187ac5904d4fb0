// The two kinds of box start-up and the package road show. Both ask the
// message-box hook first, so tests answer them without a window.
#pragma once

#include <string>

// The program's own box (simple mark-up allowed), OK alone, no parent; waits
// until it is closed and discards the answer.
void ShowMessageBox(const std::string& text);

// The system's standard box with an OK button and no owner.
void ShowSystemMessageBox(const std::string& text, const std::string& caption);

// The text with "&", "<" and ">" written as mark-up entities, so that a name
// from a package shows as it is and adds no mark-up of its own.
std::string EscapeMarkup(const std::string& text);
