/*
 * Keeps one process-wide callback that returns an answer for a message box text and button set.
 * The mutex guards only the swap and the copy. The callback runs after the lock is released, so it
 * may itself call SetMessageBoxAnswerer.
 */
#include "message_box_hook.h"

#include <mutex>

namespace {
std::mutex g_lock;
MessageBoxAnswerer g_answerer;
}  // namespace

void SetMessageBoxAnswerer(MessageBoxAnswerer answerer) {
    std::lock_guard<std::mutex> guard(g_lock);
    g_answerer = std::move(answerer);
}

bool AnswerMessageBoxByHook(const std::string& text, int buttonSet, int* result) {
    MessageBoxAnswerer answerer;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        answerer = g_answerer;
    }
    // false means no answerer is set, and result is left untouched.
    if (!answerer) return false;
    int answer = answerer(text, buttonSet);
    if (result) *result = answer;
    return true;
}
