/*
 * Reads the accounts and news files of a data folder into a PlatformWorld, one tab-separated
 * record per line. ForEachLine does the shared work of reading lines, and a lambda for each file
 * checks and converts the fields. Accounts are read first, and a bad account line ends the call
 * before news.txt is opened.
 */
#include "world_files.h"

#include <cstdlib>
#include <fstream>
#include <vector>

#include "split_fields.h"

namespace standin {

namespace {

// Calls take(fields, lineNumber) for each non-comment line; false when the
// file is missing.
template <typename Take>
bool ForEachLine(const std::string& path, Take take) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    int number = 0;
    // number counts every physical line, comments and blanks included, so error messages name the
    // line an editor shows.
    while (std::getline(in, line)) {
        ++number;
        // Strips the CR from files saved with CRLF endings, so the last field does not end in
        // '\r'.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        // A false from take stops the reading. The function still returns true, because its result
        // only reports whether the file opened.
        if (!take(SplitFields(line, '\t'), number)) break;
    }
    return true;
}

bool ParseState(const std::string& text, AccountState* state) {
    if (text == "active") *state = AccountState::kActive;
    else if (text == "inactive") *state = AccountState::kNotActivated;
    else if (text == "locked") *state = AccountState::kLocked;
    else return false;
    return true;
}

}  // namespace

bool LoadWorldFiles(const std::string& folder, PlatformWorld* world, bool* hadAccounts,
                    bool* hadNews, std::string* reason) {
    bool ok = true;
    *hadAccounts = ForEachLine(folder + "/accounts.txt", [&](const std::vector<std::string>& f, int n) {
        Account a;
        if (f.size() != 9 || f[0].empty() || !ParseState(f[2], &a.state)) {
            *reason = "accounts.txt line " + std::to_string(n) + ": expected 9 tab-separated fields";
            // Assigns and returns in one step: ok carries the error out of the lambda, and the
            // false stops ForEachLine.
            return ok = false;
        }
        a.name = f[0];
        a.password = f[1];
        a.id = f[3];
        a.nickname = f[4];
        // The number fields are not checked: atol and atoi turn unreadable text into 0.
        a.points = std::atol(f[5].c_str());
        a.materialCount = std::atoi(f[6].c_str());
        a.courseCount = std::atoi(f[7].c_str());
        a.workCount = std::atoi(f[8].c_str());
        world->AddAccount(a);
        return true;
    });
    // After a bad account line, the accounts added before it stay in the world, hadNews is not
    // written and news.txt is not read.
    if (!ok) return false;
    *hadNews = ForEachLine(folder + "/news.txt", [&](const std::vector<std::string>& f, int n) {
        if (f.size() != 2) {
            *reason = "news.txt line " + std::to_string(n) + ": expected title <tab> address";
            return ok = false;
        }
        world->AddNews({f[0], f[1]});
        return true;
    });
    return ok;
}

}  // namespace standin
