// Every message box of the program asks here before it opens. Tests install
// an answerer, so no test ever waits on a modal box.
#pragma once

#include <functional>
#include <string>

// buttonSet: 0 OK, 1 OK and Cancel, 2 Retry and Cancel. The answer is the
// box's result: 1 OK, 2 Cancel, 3 Retry.
using MessageBoxAnswerer = std::function<int(const std::string& text, int buttonSet)>;

// An empty answerer lets real boxes open again.
void SetMessageBoxAnswerer(MessageBoxAnswerer answerer);

// True when an answerer is installed; its answer goes to *result.
bool AnswerMessageBoxByHook(const std::string& text, int buttonSet, int* result);
