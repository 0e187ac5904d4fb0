// One HTTP GET of a material package, seen from the download thread. The
// blocking WinINet calls run on a CInetRun; the download thread only waits
// for them, in short steps, and so can walk away at any moment: a cancel,
// a stop, a server that trickles its head or its body, stalls or never ends
// cannot hold it.
//
// What bounds a transfer: the answer (connection, request and head) comes
// within the time-out; the body is read up to its Content-Length and no
// further, however long the server goes on; no silence lasts longer than
// the time-out; and at least floorBytes arrive in every floorMs, so that a
// trickle cannot keep resetting the silence forever.
//
// The body is read at the server's pace (CPacedBodyReader): a fast server
// in large reads, which ask ahead for at most floorBytes, so that at any
// pace above the floor such a read ends within floorMs; a slow one as its
// bytes come. Bytes wait up to 50 ms for more to join them before the
// download thread takes them, so that a fast body is written and reported
// a chunk at a time.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CInetRun;
struct PackageTransferShared;

struct PackageTransferLimits {
    DWORD timeoutMs = 10000;
    DWORD readChunk = 256 * 1024;  // most bytes handed over at a time
    DWORD floorBytes = 64 * 1024;
    DWORD floorMs = 30000;
};

class CPackageTransfer {
public:
    enum Step { kBytes, kEnd, kFailed };

    // cancelled is asked between the short waits; true ends the transfer.
    CPackageTransfer(const PackageTransferLimits& limits, std::function<bool()> cancelled);
    // Leaves the run; its thread ends by itself after the call in progress.
    ~CPackageTransfer();
    CPackageTransfer(const CPackageTransfer&) = delete;
    CPackageTransfer& operator=(const CPackageTransfer&) = delete;

    // Sends the GET for the plain HTTP address, following no redirect, and
    // waits for the answer. TRUE with the Content-Length when the server
    // answered 200 with one below 2^31, within the time-out.
    BOOL Open(const std::string& url, int* length);
    // The next bytes of the body, at most readChunk of them. kEnd at the
    // end of the data or of the announced length; kFailed on a read error,
    // a cancel, a silence longer than the time-out or a pace below the
    // floor.
    Step Next(std::vector<char>* bytes);

private:
    // Waits one short step for ready() or a cancel; FALSE on a cancel.
    bool WaitStep(const std::function<bool()>& ready);

    PackageTransferLimits limits_;
    std::function<bool()> cancelled_;
    std::shared_ptr<PackageTransferShared> shared_;
    std::shared_ptr<CInetRun> run_;
    ULONGLONG lastBytesAt_ = 0;
    ULONGLONG floorMarkAt_ = 0;  // when the floor was last met
    unsigned long long received_ = 0;
    unsigned long long floorMarkBytes_ = 0;
};
