// The updater's result codes and their text on the main program's pipe.
// The updater (UTF-16) and the main program (ANSI) both include this header;
// it links nothing and the text is bytes either way. Sent codes cross as
// decimal text; the main program shows every one of them as a failed update
// and echoes it back.
#pragma once

#include <cstdlib>
#include <string>

namespace update_code {

enum : int {
    kOk = 0,
    kEmptyPath = 3,              // an install step was given an empty folder path (sent)
    kNotAFolder = 2,             // emptying: the path is not a folder

    kCreateFoldersFailed = 0x1000,  // sent
    kDeleteFailed = 0x1001,
    kVersionFileFailed = 0x1003,
    kListDownloadStarted = 0x1004,
    kNoBaselineList = 0x1005,

    kNothingToInstall = 0x2000,  // sent
    kInstallFailed = 0x2001,     // sent: start, move or lock failed, or an unknown type
    kNoPendingFile = 0x2003,
    kPartFileLeft = 0x2004,      // sent

    kCompareFailed = 0x3000,     // sent: list unreadable or unusable

    kBadUrl = 0x4000,
    kInternetOpenFailed = 0x4001,
    kEmptyBatch = 0x4003,
    kNotHttp = 0x4004,
    kSendFailed = 0x4005,
    kOpenRequestFailed = 0x4006,
    kNotFound = 0x4007,
    kHashMismatch = 0x4008,      // sent: a payload is not what its list entry names
    kSizeMismatch = 0x4009,
    kReadFailed = 0x400A,
    kCreatePartFailed = 0x400B,
    kWritePartFailed = 0x400C,
    kCommitFailed = 0x400D,
    kTooLarge = 0x400E,
    kDownloadFailed = 0x400F,    // connecting, a time-out, another status, anything else
};

// A code as the pipe carries it: decimal ASCII digits, a leading "-" for a
// negative number, no terminator.
inline std::string CodeText(int code) { return std::to_string(code); }

// The code a received text begins with, by the C library's decimal
// conversion: leading blanks and a sign, then the digits up to the first
// other character; 0 when there are none.
inline int ReadCodeText(const std::string& text) { return std::atoi(text.c_str()); }

}  // namespace update_code
