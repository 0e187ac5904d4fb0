// One end of a local named pipe, server or client, with a reader thread that
// hands every message it reads to a callback.
//
// The same source builds for ANSI names (library dvk_pipe, the main program)
// and for UTF-16 names (dvk_pipe_w, the updater and Dravik_Server); TCHAR
// follows the build.
//
// What the channel promises:
// - Messages: the pipe is a message pipe read in message mode, so one Write
//   arrives as one chunk, never joined with the next. A chunk holds at most
//   kPipeChunkSize bytes in a zero-filled buffer (a shorter chunk is also a
//   zero-terminated text); a message longer than that is read to its end and
//   dropped whole, and a chunk whose first byte is zero is dropped.
// - An end that goes (a closed or broken pipe) is no read failure: the
//   reader takes it at once, without a retry or a debug line (a server
//   waits for its next client, a client stops). Other failed reads are
//   retried up to kPipeFailuresBeforeReset times in a row.
// - Bounded waits: a client waits at most kPipeConnectTimeoutMs for a busy
//   server instance, a write waits at most kPipeWriteTimeoutMs, and every
//   wait of the reader also ends on the channel's stop event, so Close ends
//   the reader at once.
// - One server: the server end is the pipe's first instance
//   (FILE_FLAG_FIRST_PIPE_INSTANCE): when another process already holds the
//   name, Open fails instead of sharing it.
// - Peers: with SetExpectedPeer, a server refuses (disconnects) a client,
//   and a client refuses a server, whose process runs another program file.
#pragma once

#include <windows.h>
#include <tchar.h>

#include <string>

// Receives each chunk, on the reader thread, with the context given to
// Open (the object that owns the channel, say).
typedef void (*PipeReadCallback)(void* context, const char* bytes, DWORD count);

enum : int {
    kPipeModeServer = 0,
    kPipeModeClient = 1,
};

constexpr DWORD kPipeChunkSize = 260;
constexpr DWORD kPipeBufferSize = 1024;
constexpr DWORD kPipeConnectTimeoutMs = 5000;
constexpr DWORD kPipeWriteTimeoutMs = 5000;
constexpr DWORD kPipeCloseTimeoutMs = 1000;
constexpr int kPipeFailuresBeforeReset = 10;

class CPipeManage {
public:
    enum ReaderState : int { kReading = 0, kWaitingForClient = 1, kStopping = 2 };

    CPipeManage();
    ~CPipeManage();
    CPipeManage(const CPipeManage&) = delete;
    CPipeManage& operator=(const CPipeManage&) = delete;

    // Only the program at this full path may be the peer (compared without
    // regard to case, short names resolved). Empty accepts any peer. Set it
    // before Open.
    void SetExpectedPeer(LPCTSTR imagePath);

    // 0 when the server end was created or the client connected, and the
    // reader started; 1 when the channel is open already (one whose reader
    // stopped by itself counts as closed), the mode is not
    // kPipeModeServer or kPipeModeClient, or the pipe cannot be created or
    // reached (a client also when its server is not the expected peer).
    // The callback may be null: the reader then reads nothing. The context
    // goes to every call of the callback; it must outlive the channel's
    // reader, which Close (or the destructor) ends.
    int Open(LPCTSTR pipeName, int mode, PipeReadCallback callback, void* context = nullptr);

    // 0 when the whole buffer was written as one message; 1 for a count
    // below 1, a closed channel, a failed write, or one that did not finish
    // within kPipeWriteTimeoutMs (a server without a connected client fails
    // at once).
    int Write(const void* bytes, int count);

    bool IsOpen() const;
    // True for a server while a client is connected and accepted.
    bool HasPeer() const { return connected_; }

    // 0. Stops the reader (it ends within kPipeCloseTimeoutMs, else it is
    // ended by force) and closes the pipe. Safe to call again.
    int Close();

    // The full image path of the process at the other end, or empty.
    std::wstring PeerImagePath() const;

private:
    int CreateServer(LPCTSTR pipeName);
    int ConnectClient(LPCTSTR pipeName);
    int StartReader();
    static DWORD WINAPI ReaderThreadProc(LPVOID self);
    void ReaderLoop();
    // kWaitingForClient: true once a client is connected and accepted;
    // false when the reader must stop.
    bool WaitForClient();
    enum ReadResult { kReadDone, kReadFailed, kPeerGone };
    // One message. kReadDone when the read succeeded (a dropped message
    // counts as read); kPeerGone when the other end has closed the pipe;
    // kReadFailed on any other failure or when stopping.
    ReadResult ReadOnce();
    // Waits for an overlapped operation on the pipe, or the stop event, or
    // the time limit. True when the operation completed; *transferred gets
    // its byte count; the last error tells why it failed.
    bool FinishIo(OVERLAPPED* io, DWORD timeoutMs, DWORD* transferred);
    bool PeerAccepted() const;
    bool StopRequested() const { return state_ == kStopping; }
    void CloseHandleLocked();

    PipeReadCallback callback_;
    void* context_;
    HANDLE pipe_;
    HANDLE reader_;
    volatile LONG mode_;
    volatile LONG state_;
    HANDLE stopEvent_;
    volatile bool connected_;
    std::wstring expectedPeer_;
    mutable CRITICAL_SECTION handleLock_;
};
