/*
 * Holds the platform's state in memory under one mutex: accounts by name, prices, usage counters,
 * client-info records, news, and two token maps kept in step. One map goes from token to account,
 * the other from account to its current token. Only Login puts tokens in. Heartbeat, Logout,
 * FindUser and Pay look a token up through liveTokens_, so they find nothing once Logout or a
 * newer log-in of the same account has removed it.
 */
#include "platform_world.h"

#include <cstdio>
#include <random>

#include "md5.h"

namespace standin {

void PlatformWorld::AddAccount(const Account& account) {
    std::lock_guard<std::mutex> lock(mutex_);
    accounts_[account.name] = account;
}

void PlatformWorld::AddNews(const NewsItem& item) {
    std::lock_guard<std::mutex> lock(mutex_);
    news_.push_back(item);
}

void PlatformWorld::SetPrice(const std::string& itemType, long points) {
    std::lock_guard<std::mutex> lock(mutex_);
    prices_[itemType] = points;
}

// Runs only inside Login, under mutex_, which also guards tokenSerial_ and the shared generator.
// The serial comes first in the seed, so a long name cut short by snprintf still leaves seeds
// distinct. With a length, the hash of the whole token so far is appended until the token is long
// enough, then the text is cut to that length.
std::string PlatformWorld::NewToken(const std::string& name, size_t length) {
    // Unpredictable enough for a stand-in; unique by the serial.
    static std::mt19937_64 random{std::random_device{}()};
    char seed[96];
    std::snprintf(seed, sizeof seed, "%lu-%llu-%s", ++tokenSerial_,
                  static_cast<unsigned long long>(random()), name.c_str());
    std::string token = CMD5().HashText(seed);
    if (length == 0) return token;
    while (token.size() < length) token += CMD5().HashText(token);
    return token.substr(0, length);
}

int PlatformWorld::Login(const std::string& name, const std::string& password, std::string* token,
                         size_t tokenLength) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = accounts_.find(name);
    // The checks run in this order, so a wrong password on a locked account reports
    // kWrongPassword, not kLocked.
    if (found == accounts_.end()) return kNoSuchAccount;
    Account& account = found->second;
    if (account.password != password) return kWrongPassword;
    if (account.state == AccountState::kNotActivated) return kNotActivated;
    if (account.state == AccountState::kLocked) return kLocked;

    // Dropping the old token from liveTokens_ ends the previous session, and its next Heartbeat
    // answers "1". currentToken_ is then overwritten, so each account holds one live token.
    auto previous = currentToken_.find(name);
    if (previous != currentToken_.end()) liveTokens_.erase(previous->second);
    *token = NewToken(name, tokenLength);
    liveTokens_[*token] = name;
    currentToken_[name] = *token;
    account.lastLoginTime = "2026-12-15 08:00:00";
    return kLoginOk;
}

std::string PlatformWorld::Heartbeat(const std::string& token) {
    std::lock_guard<std::mutex> lock(mutex_);
    return liveTokens_.count(token) ? "0" : "1";
}

void PlatformWorld::Logout(const std::string& token) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto live = liveTokens_.find(token);
    if (live == liveTokens_.end()) return;
    currentToken_.erase(live->second);
    liveTokens_.erase(live);
}

bool PlatformWorld::FindUser(const std::string& token, Account* account) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto live = liveTokens_.find(token);
    if (live == liveTokens_.end()) return false;
    *account = accounts_.at(live->second);
    return true;
}

PayOutcome PlatformWorld::Pay(const std::string& token, const std::string& itemId,
                              const std::string& itemType) {
    std::lock_guard<std::mutex> lock(mutex_);
    PayOutcome outcome;
    auto live = liveTokens_.find(token);
    auto price = prices_.find(itemType);
    // An unknown token, an empty item id or an unpriced type gives kPayFailed with paid and left
    // both 0.
    if (live == liveTokens_.end() || itemId.empty() || price == prices_.end()) return outcome;
    Account& account = accounts_.at(live->second);
    outcome.left = account.points;
    // Example: bruno with 5 points buying a "material" (10) gets kPointsShort with left 5 and
    // nothing taken; alice with 120 pays 10 and is left with 110.
    if (account.points < price->second) {
        outcome.errcode = kPointsShort;
        return outcome;
    }
    account.points -= price->second;
    outcome.errcode = kPaid;
    outcome.paid = price->second;
    outcome.left = account.points;
    return outcome;
}

void PlatformWorld::CountUsage(const std::string& itemId, const std::string& countType,
                               const std::string& /*itemType*/) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The item type is ignored; item "1" counted as "download" goes under the key "1|download".
    ++usage_[itemId + "|" + countType];
}

void PlatformWorld::RecordClientInfo(const std::vector<std::string>& params) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Bounded: a long soak must not grow the stand-in without end.
    if (clientInfo_.size() >= 1000) clientInfo_.erase(clientInfo_.begin());
    // The vector never exceeds 1000 entries; at the limit the oldest record, at the front, makes
    // room for the new one.
    clientInfo_.push_back(params);
}

std::vector<NewsItem> PlatformWorld::News() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return news_;
}

int PlatformWorld::UsageCount(const std::string& itemId, const std::string& countType) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = usage_.find(itemId + "|" + countType);
    return found == usage_.end() ? 0 : found->second;
}

size_t PlatformWorld::ClientInfoCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return clientInfo_.size();
}

void AddDemoAccounts(PlatformWorld* world) {
    auto account = [](const char* name, const char* password, AccountState state, const char* id,
                      const char* nickname, long points, int materials, int courses, int works) {
        Account a;
        a.name = name;
        a.password = password;
        a.state = state;
        a.id = id;
        a.nickname = nickname;
        a.points = points;
        a.materialCount = materials;
        a.courseCount = courses;
        a.workCount = works;
        return a;
    };
    world->AddAccount(account("alice", "alice-pw", AccountState::kActive, "10001", "爱丽丝画漫画", 120, 8, 3, 15));
    world->AddAccount(account("bruno", "bruno-pw", AccountState::kActive, "10002", "Bruno", 5, 0, 1, 2));
    world->AddAccount(account("dora", "dora-pw", AccountState::kNotActivated, "10003", "Dora", 0, 0, 0, 0));
    world->AddAccount(account("lars", "lars-pw", AccountState::kLocked, "10004", "Lars", 40, 2, 0, 1));
}

void AddDemoNews(PlatformWorld* world) {
    world->AddNews({"欢迎使用新版本", "http://www.tovemar.example/news/1"});
    world->AddNews({"Screen tone contest opens", "http://www.tovemar.example/news/2"});
    world->AddNews({"本周精选素材", "http://www.tovemar.example/news/3"});
}

}  // namespace standin
