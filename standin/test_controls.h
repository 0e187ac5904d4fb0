// What tests can ask of the stand-in: per-path misbehaviour (a status, a
// delay, a body cut short, a dropped connection) and the log of requests
// received, with their parameters deciphered.
#pragma once

#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace standin {

struct Fault {
    int status = 0;         // answer this status instead (0: no)
    int delayMs = 0;        // wait before answering
    long cutAfter = -1;     // send only this many body bytes, then close (-1: no)
    bool drop = false;      // close the connection without any answer
    // Material downloads: send the body in chunks, without Content-Length.
    bool noLength = false;
};

class TestControls {
public:
    // Form text "path=...&status=...&delay=...&cut=...&drop=1&nolength=1"; false
    // without a path.
    bool SetFaultFromForm(const std::string& form, std::string* reason);
    bool FindFault(const std::string& path, Fault* fault) const;
    void Reset();

    // One line per request: method, path, then each parameter, tab
    // separated; tab, line feed and backslash are written as \t, \n, \\.
    void LogRequest(const std::string& method, const std::string& path,
                    const std::vector<std::string>& params);
    std::string LogText() const;

    // --- Fixed replies and token lengths (log-in tests)
    // "path=...&body=..." (form text): the path's operation answers with
    // exactly this body, whatever it was asked; an empty body clears it.
    bool SetReplyFromForm(const std::string& form, std::string* reason);
    bool FindReply(const std::string& path, std::string* body) const;
    // "account=...&length=N": log-ins of the account get tokens of N
    // characters (0: the usual length).
    bool SetTokenLengthFromForm(const std::string& form, std::string* reason);
    size_t TokenLength(const std::string& account) const;

private:
    void ResetReplies();
    std::map<std::string, std::string> replies_;
    std::map<std::string, size_t> tokenLengths_;
    // --- end of fixed replies and token lengths

    mutable std::mutex mutex_;
    std::map<std::string, Fault> faults_;
    std::deque<std::string> log_;
};

}  // namespace standin
