// The platform's accounts, sessions and records as the stand-in keeps them
// in memory. Every operation is safe to call from several threads.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace standin {

enum class AccountState { kActive, kNotActivated, kLocked };

struct Account {
    std::string name;
    std::string password;
    AccountState state = AccountState::kActive;
    std::string id;
    std::string nickname;  // UTF-8
    std::string type = "1";
    std::string createTime = "2026-01-01 08:00:00";
    std::string lastLoginTime;
    long points = 0;
    int materialCount = 0;
    int courseCount = 0;
    int workCount = 0;
};

struct NewsItem {
    std::string title;  // UTF-8
    std::string url;
};

// Errcodes of the log-in reply.
enum LoginResult { kLoginOk = 0, kNoSuchAccount = 1, kWrongPassword = 2, kNotActivated = 3, kLocked = 4 };

// Errcodes of the points payment.
enum PayResult { kPaid = 0, kPointsShort = 3, kPayFailed = 4 };

struct PayOutcome {
    int errcode = kPayFailed;
    long paid = 0;
    long left = 0;
};

class PlatformWorld {
public:
    void AddAccount(const Account& account);
    void AddNews(const NewsItem& item);
    // Points asked for an item of a type ("material" 10, "course" 20 unless set).
    void SetPrice(const std::string& itemType, long points);

    // Log-in: on success *token is a new token; an older session of the
    // same account is ended (its next heartbeat is told to leave). Only the
    // live token of each account is kept, so memory stays bounded.
    // tokenLength other than 0 makes the token that many characters long.
    int Login(const std::string& name, const std::string& password, std::string* token, size_t tokenLength = 0);
    // "0" while the token's session lives, "1" when it was ended or unknown.
    std::string Heartbeat(const std::string& token);
    void Logout(const std::string& token);
    // False for a token without a live session.
    bool FindUser(const std::string& token, Account* account) const;
    PayOutcome Pay(const std::string& token, const std::string& itemId, const std::string& itemType);
    void CountUsage(const std::string& itemId, const std::string& countType, const std::string& itemType);
    void RecordClientInfo(const std::vector<std::string>& params);

    std::vector<NewsItem> News() const;
    int UsageCount(const std::string& itemId, const std::string& countType) const;
    size_t ClientInfoCount() const;

private:
    std::string NewToken(const std::string& name, size_t length);

    mutable std::mutex mutex_;
    std::map<std::string, Account> accounts_;
    std::map<std::string, std::string> liveTokens_;   // token -> account
    std::map<std::string, std::string> currentToken_; // account -> token
    std::map<std::string, long> prices_{{"material", 10}, {"course", 20}};
    std::map<std::string, int> usage_;                // item id + "|" + count type
    std::vector<std::vector<std::string>> clientInfo_;
    std::vector<NewsItem> news_;
    unsigned long tokenSerial_ = 0;
};

// Demo accounts: alice and bruno active, dora not activated, lars locked;
// passwords are the name followed by "-pw".
void AddDemoAccounts(PlatformWorld* world);
void AddDemoNews(PlatformWorld* world);

}  // namespace standin
