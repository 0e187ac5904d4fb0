/*
 * Keeps, under one mutex, the state that tests set and the serving code reads: per-path faults,
 * fixed reply bodies per path, per-account token lengths and a bounded log of received requests.
 * The Set...FromForm methods parse form text made of name=value pairs joined by '&', URL-decoding
 * only the values, and refuse an entry whose path or account is missing or invalid. Request
 * handling reads this state through FindFault, FindReply and TokenLength, each of which copies its
 * result out under the lock, and appends to the log with LogRequest. Reset empties all three maps
 * and the log in one locked step.
 */
#include "test_controls.h"

#include <cstdlib>

#include "url_escape.h"

namespace standin {

namespace {

// The most log lines kept. Once this many are stored, LogRequest drops the oldest, so LogText
// returns at most the last 20000 requests.
constexpr size_t kLogLimit = 20000;

// Escapes the characters that give the log its structure: tab separates fields and line feed ends
// a line. Backslash is doubled so escapes stay unambiguous: a real tab comes out as the two
// characters \t, while a text that already held backslash-t comes out as \\t.
std::string EscapeLogField(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\t') out += "\\t";
        else if (c == '\n') out += "\\n";
        else if (c == '\\') out += "\\\\";
        else out += c;
    }
    return out;
}

}  // namespace

bool TestControls::SetFaultFromForm(const std::string& form, std::string* reason) {
    std::string path;
    Fault fault;
    size_t start = 0;
    // The <= bound runs the loop once more after the last '&', so the final pair is read; an empty
    // form yields one empty pair that matches no name. Names are compared without decoding, and a
    // repeated name keeps its last value. Numbers that atoi or atol cannot read become 0.
    while (start <= form.size()) {
        size_t end = form.find('&', start);
        if (end == std::string::npos) end = form.size();
        std::string pair = form.substr(start, end - start);
        size_t eq = pair.find('=');
        std::string name = pair.substr(0, eq);
        std::string value = eq == std::string::npos ? "" : UrlDecode(pair.substr(eq + 1));
        if (name == "path") path = value;
        else if (name == "status") fault.status = std::atoi(value.c_str());
        else if (name == "delay") fault.delayMs = std::atoi(value.c_str());
        else if (name == "cut") fault.cutAfter = std::atol(value.c_str());
        else if (name == "drop") fault.drop = value == "1";
        else if (name == "nolength") fault.noLength = value == "1";
        start = end + 1;
    }
    // Checked only after the whole form is read, so path may appear anywhere in it. On refusal the
    // stored faults stay as they were.
    if (path.empty() || path[0] != '/') {
        *reason = "a fault needs path=/...";
        return false;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // A new fault for the same path replaces the old one entirely. Fields the new form leaves out
    // fall back to Fault's defaults; they are not merged with the old fault.
    faults_[path] = fault;
    return true;
}

bool TestControls::FindFault(const std::string& path, Fault* fault) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = faults_.find(path);
    if (found == faults_.end()) return false;
    *fault = found->second;
    return true;
}

void TestControls::Reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    faults_.clear();
    log_.clear();
    // ResetReplies takes no lock itself and must run inside this one, because std::mutex is not
    // recursive and locking it again here would deadlock.
    ResetReplies();
}

void TestControls::LogRequest(const std::string& method, const std::string& path,
                              const std::vector<std::string>& params) {
    // The line is escaped and built before locking, so the mutex is held only for the deque
    // update.
    std::string line = method + "\t" + EscapeLogField(path);
    for (const std::string& param : params) line += "\t" + EscapeLogField(param);
    std::lock_guard<std::mutex> lock(mutex_);
    // Keeps the log bounded. The oldest request is dropped first, so the log stays in arrival
    // order.
    if (log_.size() >= kLogLimit) log_.pop_front();
    log_.push_back(line);
}

std::string TestControls::LogText() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string text;
    for (const std::string& line : log_) text += line + "\n";
    return text;
}

// --- Fixed replies and token lengths

namespace {

// The named values of a form text, URL-decoded.
std::map<std::string, std::string> FormValues(const std::string& form) {
    std::map<std::string, std::string> values;
    size_t start = 0;
    while (start <= form.size()) {
        size_t end = form.find('&', start);
        if (end == std::string::npos) end = form.size();
        const std::string pair = form.substr(start, end - start);
        const size_t eq = pair.find('=');
        // Parses as SetFaultFromForm does: the last of repeated names wins, a pair without '='
        // maps to an empty value, and only values are URL-decoded.
        values[pair.substr(0, eq)] = eq == std::string::npos ? "" : UrlDecode(pair.substr(eq + 1));
        start = end + 1;
    }
    return values;
}

}  // namespace

bool TestControls::SetReplyFromForm(const std::string& form, std::string* reason) {
    auto values = FormValues(form);
    const std::string path = values["path"];
    if (path.empty() || path[0] != '/') {
        *reason = "a fixed reply needs path=/...";
        return false;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // An empty or missing body removes the path's fixed reply, so an empty body can never be set
    // as a reply.
    if (values["body"].empty()) replies_.erase(path);
    else replies_[path] = values["body"];
    return true;
}

bool TestControls::FindReply(const std::string& path, std::string* body) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = replies_.find(path);
    if (found == replies_.end()) return false;
    *body = found->second;
    return true;
}

bool TestControls::SetTokenLengthFromForm(const std::string& form, std::string* reason) {
    auto values = FormValues(form);
    // atol reads an unreadable length as 0, which passes the range check and stores 0. A length of
    // -1 or 100001 is refused.
    const long length = std::atol(values["length"].c_str());
    if (values["account"].empty() || length < 0 || length > 100000) {
        *reason = "a token length needs account=... and length=0..100000";
        return false;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    tokenLengths_[values["account"]] = static_cast<size_t>(length);
    return true;
}

size_t TestControls::TokenLength(const std::string& account) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = tokenLengths_.find(account);
    // An account that was never set gets 0, the same as an explicit length=0.
    return found == tokenLengths_.end() ? 0 : found->second;
}

// Called with the lock held.
void TestControls::ResetReplies() {
    replies_.clear();
    tokenLengths_.clear();
}

}  // namespace standin
