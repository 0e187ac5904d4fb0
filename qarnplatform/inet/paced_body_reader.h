// Reads an HTTP body in steps sized to the server's pace.
//
// A read that takes only what has arrived returns as soon as bytes are
// there, however slowly they come, but costs a call for every few KiB:
// WinINet reports no more than its internal buffer as available (8 KiB
// under Wine), and a fast body spends most of its time in those calls
// (50 MB took 0.6 to 1 s in them here, against 0.2 to 0.3 s in reads of
// 256 KiB). A read that asks for more than has arrived is served in a few
// large receives, but blocks until it has all it asked for.
//
// So a read asks ahead only while the server keeps ahead of the reads:
// after a read that brought at least a buffer's worth quickly, the next one
// asks for twice as much, up to the limit; a quick read that the room cut
// short keeps the pace as it was; after any other read, the next one takes
// what has arrived. At a steady pace no read lasts much longer than a quick
// one; when the pace falls, one read may last until the limit's bytes have
// come (or WinINet's receive time-out ends it), and the reads after it take
// what has arrived again.
#pragma once

#include <windows.h>
#include <wininet.h>

#include <chrono>

class CPacedBodyReader {
public:
    // aheadLimit: the most a read that asks ahead asks for; 0 never asks
    // ahead.
    CPacedBodyReader(HINTERNET request, DWORD aheadLimit) : request_(request), aheadLimit_(aheadLimit) {}

    // One read of at most room bytes (room > 0). *got 0 is the end of the
    // data. FALSE on a failed read, a receive time-out among them.
    bool Read(char* buffer, DWORD room, DWORD* got);
    // Whether the next read asks for more than has arrived, and so may
    // wait for bytes after the first ones.
    bool ReadsAhead() const { return ahead_ > 0; }

    // A read this short shows the server ahead of the reads.
    static constexpr std::chrono::milliseconds kQuick{20};
    // Reads bringing less (a trickle's pieces found waiting) never lead to
    // asking ahead.
    static constexpr DWORD kLeastToGrow = 8 * 1024;

private:
    HINTERNET request_;
    DWORD aheadLimit_;
    DWORD ahead_ = 0;  // what the next read asks for; 0: what has arrived
};
