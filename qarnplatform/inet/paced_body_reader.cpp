/*
 * Makes one body read and sizes the next one from how long this read took and what it brought.
 */
#include "paced_body_reader.h"

#include <algorithm>

#include "inet_http.h"

bool CPacedBodyReader::Read(char* buffer, DWORD room, DWORD* got) {
    *got = 0;
    const auto start = std::chrono::steady_clock::now();
    bool ok = false;
    if (ahead_ == 0) {
        ok = ReadAvailable(request_, buffer, room, got);
    } else {
        ok = room > 0 && ::InternetReadFile(request_, buffer, std::min(ahead_, room), got) != FALSE;
    }
    const bool quick = std::chrono::steady_clock::now() - start < kQuick;
    DWORD next = 0;
    if (ok && quick) {
        // For example, a quick read of 16 KiB makes the next read ask for 32 KiB, capped at
        // aheadLimit_. A slow or failed read resets the next read to what has arrived.
        if (*got >= kLeastToGrow) next = std::min<DWORD>(aheadLimit_, *got * 2);
        // A read the room cut short tells nothing of the server's pace.
        if (*got == room) next = std::max(next, ahead_);
    }
    ahead_ = next;
    return ok;
}
