// The named-pipe channel, both ends in one process. Built twice: with ANSI
// and with UTF-16 names.
#include <windows.h>
#include <tchar.h>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "pipe_manage.h"
#include "wait_until.h"

namespace {

typedef std::basic_string<TCHAR> tstring;

// What one end's callback received, chunk by chunk.
class Inbox {
public:
    void Add(const char* bytes, DWORD count) {
        std::lock_guard<std::mutex> lock(mutex_);
        chunks_.emplace_back(bytes, count);
        // The channel promises a zero-filled buffer of one chunk's size.
        terminated_.push_back(count < kPipeChunkSize ? bytes[count] == '\0' : true);
        changed_.notify_all();
    }
    // Waits (bounded) until at least n chunks arrived.
    std::vector<std::string> WaitFor(size_t n, DWORD timeoutMs = 3000) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return chunks_.size() >= n; });
        return chunks_;
    }
    std::vector<bool> Terminated() {
        std::lock_guard<std::mutex> lock(mutex_);
        return terminated_;
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        chunks_.clear();
        terminated_.clear();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> chunks_;
    std::vector<bool> terminated_;
};

Inbox g_serverInbox, g_clientInbox;
void ToServer(void*, const char* bytes, DWORD count) { g_serverInbox.Add(bytes, count); }
void ToClient(void*, const char* bytes, DWORD count) { g_clientInbox.Add(bytes, count); }
// The inbox is the context the channel was opened with.
void ToInbox(void* inbox, const char* bytes, DWORD count) { static_cast<Inbox*>(inbox)->Add(bytes, count); }

tstring UniquePipeName() {
    static int counter = 0;
    TCHAR name[128];
    wsprintf(name, TEXT("\\\\.\\pipe\\kestrin_pipe_test_%lu_%d"), GetCurrentProcessId(), ++counter);
    return name;
}

tstring OwnImagePath() {
    TCHAR path[MAX_PATH];
    DWORD length = GetModuleFileName(nullptr, path, MAX_PATH);
    return tstring(path, length);
}

// Checks every 10 ms.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs) {
    return testing_support::WaitUntil(condition, timeoutMs, 10);
}

int Send(CPipeManage& end, const std::string& text) { return end.Write(text.data(), static_cast<int>(text.size())); }

// Counts the debugger output lines of this process while it exists. The
// system raises DBG_PRINTEXCEPTION_C (and, for wide text, _WIDE_C) for
// every line; a handler that takes it stands where a debugger would.
class DebugLineCounter {
public:
    DebugLineCounter() {
        g_lines = 0;
        handler_ = AddVectoredExceptionHandler(1, &DebugLineCounter::Take);
    }
    ~DebugLineCounter() {
        if (handler_) RemoveVectoredExceptionHandler(handler_);
    }
    DebugLineCounter(const DebugLineCounter&) = delete;
    DebugLineCounter& operator=(const DebugLineCounter&) = delete;

    bool Installed() const { return handler_ != nullptr; }
    LONG Lines() const { return g_lines; }

private:
    static constexpr DWORD kPrint = 0x40010006;      // DBG_PRINTEXCEPTION_C
    static constexpr DWORD kPrintWide = 0x4001000A;  // DBG_PRINTEXCEPTION_WIDE_C

    static LONG CALLBACK Take(EXCEPTION_POINTERS* info) {
        const DWORD code = info->ExceptionRecord->ExceptionCode;
        if (code != kPrint && code != kPrintWide) return EXCEPTION_CONTINUE_SEARCH;
        // The line break that follows each line is no line of its own.
        const ULONG_PTR* args = info->ExceptionRecord->ExceptionInformation;
        const bool breakOnly = code == kPrint ? std::string(reinterpret_cast<const char*>(args[1])) == "\n"
                                              : std::wstring(reinterpret_cast<const wchar_t*>(args[1])) == L"\n";
        if (!breakOnly) InterlockedIncrement(&g_lines);
        return EXCEPTION_CONTINUE_EXECUTION;
    }

    static volatile LONG g_lines;
    PVOID handler_ = nullptr;
};
volatile LONG DebugLineCounter::g_lines = 0;

class PipeChannel : public ::testing::Test {
protected:
    void SetUp() override {
        g_serverInbox.Clear();
        g_clientInbox.Clear();
        name_ = UniquePipeName();
    }
    void OpenPair() {
        ASSERT_EQ(0, server_.Open(name_.c_str(), kPipeModeServer, &ToServer));
        ASSERT_EQ(0, client_.Open(name_.c_str(), kPipeModeClient, &ToClient));
        ASSERT_TRUE(WaitUntil([&] { return server_.HasPeer(); }, 3000));
    }

    tstring name_;
    CPipeManage server_, client_;
};

TEST_F(PipeChannel, RefusesWhatItCannotDo) {
    CPipeManage unknownMode;
    EXPECT_EQ(1, unknownMode.Open(name_.c_str(), 2, &ToServer));
    EXPECT_FALSE(unknownMode.IsOpen());

    // No server yet: the client fails at once, not after the connect wait.
    CPipeManage early;
    ULONGLONG started = GetTickCount64();
    EXPECT_EQ(1, early.Open(name_.c_str(), kPipeModeClient, &ToClient));
    EXPECT_LT(GetTickCount64() - started, kPipeConnectTimeoutMs / 2);
    EXPECT_FALSE(early.IsOpen());

    OpenPair();
    EXPECT_EQ(1, server_.Open(name_.c_str(), kPipeModeServer, &ToServer));
    EXPECT_EQ(1, client_.Write("x", 0));
    EXPECT_EQ(1, client_.Write(nullptr, 4));
    // The open channel is unchanged by the refused second Open.
    EXPECT_EQ(0, Send(client_, "still here"));
    EXPECT_EQ(std::vector<std::string>{"still here"}, g_serverInbox.WaitFor(1));
}

TEST_F(PipeChannel, SecondServerOnTheSameNameIsRefused) {
    ASSERT_EQ(0, server_.Open(name_.c_str(), kPipeModeServer, &ToServer));
    CPipeManage squatter;
    EXPECT_EQ(1, squatter.Open(name_.c_str(), kPipeModeServer, &ToServer));
    EXPECT_FALSE(squatter.IsOpen());
}

TEST_F(PipeChannel, EachWriteArrivesAsOneMessageBothWays) {
    OpenPair();
    // Written back to back, before the reader looks: still two messages.
    EXPECT_EQ(0, Send(client_, "Powerboot1"));
    EXPECT_EQ(0, Send(client_, "ServerExit"));
    EXPECT_EQ(0, Send(client_, "16391"));
    EXPECT_EQ(0, Send(client_, "12288"));
    EXPECT_EQ((std::vector<std::string>{"Powerboot1", "ServerExit", "16391", "12288"}), g_serverInbox.WaitFor(4));
    for (bool terminated : g_serverInbox.Terminated()) EXPECT_TRUE(terminated);

    EXPECT_EQ(0, Send(server_, "from the server"));
    EXPECT_EQ(std::vector<std::string>{"from the server"}, g_clientInbox.WaitFor(1));
}

TEST_F(PipeChannel, TheCallbackGetsTheContextGivenToOpen) {
    Inbox serverOwn, clientOwn;
    ASSERT_EQ(0, server_.Open(name_.c_str(), kPipeModeServer, &ToInbox, &serverOwn));
    ASSERT_EQ(0, client_.Open(name_.c_str(), kPipeModeClient, &ToInbox, &clientOwn));
    ASSERT_TRUE(WaitUntil([&] { return server_.HasPeer(); }, 3000));
    EXPECT_EQ(0, Send(client_, "to the server's owner"));
    EXPECT_EQ(0, Send(server_, "to the client's owner"));
    EXPECT_EQ(std::vector<std::string>{"to the server's owner"}, serverOwn.WaitFor(1));
    EXPECT_EQ(std::vector<std::string>{"to the client's owner"}, clientOwn.WaitFor(1));
    // The channel ends its reader before the owners go.
    client_.Close();
    server_.Close();
}

TEST_F(PipeChannel, MessageSizesAtTheChunkLimit) {
    OpenPair();
    const std::string exact(kPipeChunkSize, 'e');
    const std::string tooLong(kPipeChunkSize + 1, 'l');
    const std::string huge(3000, 'h');  // larger than the pipe's buffers
    EXPECT_EQ(0, Send(client_, exact));
    EXPECT_EQ(0, Send(client_, tooLong));
    EXPECT_EQ(0, Send(client_, std::string("\0zero first", 11)));
    EXPECT_EQ(0, Send(client_, huge));
    EXPECT_EQ(0, Send(client_, "after"));
    // The exact one whole, the long ones dropped whole, the zero one dropped.
    std::vector<std::string> got = g_serverInbox.WaitFor(2);
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ(exact, got[0]);
    EXPECT_EQ("after", got[1]);
    Sleep(300);
    EXPECT_EQ(2u, g_serverInbox.WaitFor(3, 0).size());
}

TEST_F(PipeChannel, ServerTakesTheNextClientAfterOneLeaves) {
    OpenPair();
    EXPECT_EQ(0, Send(client_, "first"));
    g_serverInbox.WaitFor(1);
    client_.Close();
    ASSERT_TRUE(WaitUntil([&] { return !server_.HasPeer(); }, 3000));
    EXPECT_TRUE(server_.IsOpen());

    CPipeManage next;
    ASSERT_EQ(0, next.Open(name_.c_str(), kPipeModeClient, &ToClient));
    EXPECT_EQ(0, Send(next, "second"));
    EXPECT_EQ((std::vector<std::string>{"first", "second"}), g_serverInbox.WaitFor(2));
}

// An end that goes is no read failure: the other end notices it at once and
// says nothing (it used to retry the read and report a failure each time).
TEST_F(PipeChannel, AnEndThatGoesIsNoticedQuietly) {
    DebugLineCounter lines;
    ASSERT_TRUE(lines.Installed());
    OutputDebugString(TEXT("counted"));
    ASSERT_EQ(1, lines.Lines());

    OpenPair();
    Sleep(200);  // both readers are now blocked in a read
    client_.Close();
    ASSERT_TRUE(WaitUntil([&] { return !server_.HasPeer(); }, 3000));
    Sleep(200);  // room for a reader that would go on failing
    EXPECT_EQ(1, lines.Lines());

    CPipeManage next;
    ASSERT_EQ(0, next.Open(name_.c_str(), kPipeModeClient, &ToClient));
    ASSERT_TRUE(WaitUntil([&] { return server_.HasPeer(); }, 3000));
    Sleep(200);
    server_.Close();
    ASSERT_TRUE(WaitUntil([&] { return !next.IsOpen(); }, 3000));
    EXPECT_EQ(1, lines.Lines());
}

TEST_F(PipeChannel, ClientStopsByItselfWhenTheServerGoes) {
    OpenPair();
    server_.Close();
    EXPECT_TRUE(WaitUntil([&] { return !client_.IsOpen(); }, 3000));
    EXPECT_EQ(1, Send(client_, "nobody listens"));
    // The stopped channel opens again once a server is back.
    ASSERT_EQ(0, server_.Open(name_.c_str(), kPipeModeServer, &ToServer));
    ASSERT_TRUE(WaitUntil([&] { return !client_.IsOpen(); }, 3000));
    EXPECT_EQ(0, client_.Open(name_.c_str(), kPipeModeClient, &ToClient));
    EXPECT_EQ(0, Send(client_, "back"));
    EXPECT_EQ(std::vector<std::string>{"back"}, g_serverInbox.WaitFor(1));
}

TEST_F(PipeChannel, CloseEndsAReaderWaitingForData) {
    OpenPair();
    Sleep(200);  // both readers are now blocked in a read
    ULONGLONG started = GetTickCount64();
    client_.Close();
    server_.Close();
    // A reader that missed the stop would hold each Close for its limit.
    EXPECT_LT(GetTickCount64() - started, kPipeCloseTimeoutMs);
    EXPECT_FALSE(server_.IsOpen());
    EXPECT_FALSE(client_.IsOpen());
    EXPECT_EQ(0, server_.Close());  // again: nothing left to do
}

TEST_F(PipeChannel, CloseEndsAServerWaitingForAClient) {
    ASSERT_EQ(0, server_.Open(name_.c_str(), kPipeModeServer, &ToServer));
    Sleep(100);
    ULONGLONG started = GetTickCount64();
    server_.Close();
    EXPECT_LT(GetTickCount64() - started, kPipeCloseTimeoutMs);
    // The name is free again.
    CPipeManage again;
    EXPECT_EQ(0, again.Open(name_.c_str(), kPipeModeServer, &ToServer));
}

TEST_F(PipeChannel, ServerWithoutClientFailsToWriteAtOnce) {
    ASSERT_EQ(0, server_.Open(name_.c_str(), kPipeModeServer, &ToServer));
    ULONGLONG started = GetTickCount64();
    EXPECT_EQ(1, Send(server_, "nobody"));
    EXPECT_LT(GetTickCount64() - started, kPipeWriteTimeoutMs / 2);
}

TEST_F(PipeChannel, BusyServerMakesAClientGiveUpAfterTheConnectLimit) {
    OpenPair();
    CPipeManage second;
    ULONGLONG started = GetTickCount64();
    EXPECT_EQ(1, second.Open(name_.c_str(), kPipeModeClient, &ToClient));
    ULONGLONG waited = GetTickCount64() - started;
    EXPECT_GE(waited, kPipeConnectTimeoutMs - 200);
    EXPECT_LT(waited, 2 * kPipeConnectTimeoutMs);
    EXPECT_EQ(0, Send(client_, "first client unharmed"));
    EXPECT_EQ(1u, g_serverInbox.WaitFor(1).size());
}

TEST_F(PipeChannel, ClientWaitingForABusyServerGetsInWhenItFrees) {
    OpenPair();
    std::thread leave([&] {
        Sleep(300);
        client_.Close();
    });
    CPipeManage second;
    EXPECT_EQ(0, second.Open(name_.c_str(), kPipeModeClient, &ToClient));
    leave.join();
    EXPECT_EQ(0, Send(second, "second"));
    EXPECT_EQ(std::vector<std::string>{"second"}, g_serverInbox.WaitFor(1));
}

TEST_F(PipeChannel, PeerCheckAcceptsTheExpectedProgramOnly) {
    struct Case {
        const char* what;
        bool serverExpectsUs;  // else it expects another program
        bool clientExpectsUs;
        bool connects;
    };
    const Case cases[] = {
        {"both sides expect this program", true, true, true},
        {"server expects another program", false, true, false},
        {"client expects another program", true, false, false},
    };
    const tstring us = OwnImagePath();
    const tstring other = us.substr(0, us.find_last_of(TEXT('\\')) + 1) + TEXT("Dravik.exe");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_serverInbox.Clear();
        tstring name = UniquePipeName();
        CPipeManage server, client;
        server.SetExpectedPeer((c.serverExpectsUs ? us : other).c_str());
        client.SetExpectedPeer((c.clientExpectsUs ? us : other).c_str());
        ASSERT_EQ(0, server.Open(name.c_str(), kPipeModeServer, &ToServer));
        int opened = client.Open(name.c_str(), kPipeModeClient, &ToClient);
        if (!c.clientExpectsUs) {
            EXPECT_EQ(1, opened);
            EXPECT_FALSE(client.IsOpen());
        } else {
            ASSERT_EQ(0, opened);
            Send(client, "hello");
        }
        if (c.clientExpectsUs) {
            EXPECT_EQ(c.connects, WaitUntil([&] { return server.HasPeer(); }, c.connects ? 3000 : 300));
        } else {
            // The server may see the client for a moment before the client,
            // having refused the server, hangs up; it ends without a peer.
            EXPECT_TRUE(WaitUntil([&] { return !server.HasPeer(); }, 3000));
        }
        EXPECT_EQ(c.connects ? 1u : 0u, g_serverInbox.WaitFor(1, c.connects ? 3000 : 300).size());
        EXPECT_TRUE(server.IsOpen());  // a refused client leaves the server waiting
    }
}

TEST_F(PipeChannel, PeerCheckResolvesShortNamesAndCase) {
    const std::wstring us = [] {
        wchar_t path[MAX_PATH];
        return std::wstring(path, GetModuleFileNameW(nullptr, path, MAX_PATH));
    }();
    wchar_t shortPath[MAX_PATH];
    ASSERT_NE(0u, GetShortPathNameW(us.c_str(), shortPath, MAX_PATH));
    std::wstring upper(shortPath);
    CharUpperBuffW(&upper[0], static_cast<DWORD>(upper.size()));
#ifdef UNICODE
    const tstring expected = upper;
#else
    char ansi[MAX_PATH * 2];
    WideCharToMultiByte(CP_ACP, 0, upper.c_str(), -1, ansi, sizeof ansi, nullptr, nullptr);
    const tstring expected = ansi;
#endif
    server_.SetExpectedPeer(expected.c_str());
    client_.SetExpectedPeer(expected.c_str());
    OpenPair();
    EXPECT_FALSE(client_.PeerImagePath().empty());
}

}  // namespace
