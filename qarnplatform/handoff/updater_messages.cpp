/*
 * Reads one report of the updater as a code or as plain text. It also keeps the last report the
 * pipe's reader thread stored, for the window thread; every access goes through one critical
 * section, so neither thread sees a half-replaced string.
 */
#include "updater_messages.h"

#include "update_codes.h"

tagPipeMessage ReadPipeMessage(const std::string& received) {
    tagPipeMessage message;
    if (received.empty()) return message;
    // A reading of 0 or more is a code. A negative reading means the text is not a code, and it is
    // passed on whole.
    const int value = update_code::ReadCodeText(received);
    if (value >= 0) {
        message.code = value;
    } else {
        message.text = received;
    }
    return message;
}

CUpdaterMessageBuffer::CUpdaterMessageBuffer() { InitializeCriticalSection(&lock_); }

CUpdaterMessageBuffer::~CUpdaterMessageBuffer() { DeleteCriticalSection(&lock_); }

void CUpdaterMessageBuffer::Store(const char* bytes, DWORD count) {
    // One chunk of the channel is at most 260 bytes; the last one is kept
    // for the terminator.
    const DWORD limit = count < 259 ? count : 259;
    DWORD length = 0;
    while (length < limit && bytes[length] != '\0') ++length;
    EnterCriticalSection(&lock_);
    text_.assign(bytes, length);
    LeaveCriticalSection(&lock_);
}

std::string CUpdaterMessageBuffer::Text() const {
    EnterCriticalSection(&lock_);
    std::string copy = text_;
    LeaveCriticalSection(&lock_);
    return copy;
}

void CUpdaterMessageBuffer::Clear() {
    EnterCriticalSection(&lock_);
    text_.clear();
    LeaveCriticalSection(&lock_);
}
