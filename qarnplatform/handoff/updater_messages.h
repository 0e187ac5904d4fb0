// What the updater reports over its pipe: the last text received, kept for
// the main window's timer, and its reading as a result code.
#pragma once

#include <windows.h>

#include <string>

// What the window thread takes from the received text.
struct tagPipeMessage {
    int code = 0;
    std::string text;
};

// The reading of one received text (update_code::ReadCodeText): a code of 0
// or more gives that code with an empty text; a negative reading gives code
// 0 with the text itself. An empty text gives code 0.
tagPipeMessage ReadPipeMessage(const std::string& received);

// The last text received on the updater pipe, shared by the pipe's reader
// thread and the window's thread under one lock.
class CUpdaterMessageBuffer {
public:
    CUpdaterMessageBuffer();
    ~CUpdaterMessageBuffer();
    CUpdaterMessageBuffer(const CUpdaterMessageBuffer&) = delete;
    CUpdaterMessageBuffer& operator=(const CUpdaterMessageBuffer&) = delete;

    // Replaces the text with the bytes up to the first zero, at most 259.
    void Store(const char* bytes, DWORD count);
    std::string Text() const;
    void Clear();

private:
    mutable CRITICAL_SECTION lock_;
    std::string text_;
};
