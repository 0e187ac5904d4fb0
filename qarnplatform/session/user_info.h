// The user's information shown by the main window (nickname, points,
// counts, head picture) and the two small exchanges with the platform that
// ask for points and count a download: CUserInfoParam is the record,
// CUserInfoMgr reads the replies and decides when to ask again,
// CUserInfoOperate knows where a user's cached information lives.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "page_request_records.h"

class CUserInfoParam {
public:
    virtual ~CUserInfoParam() = default;

    // Fields 1 to 11 empty, errcode "1" (no valid information held).
    void Reset();

    std::string id;
    std::string username;
    std::string nickname;
    std::string type;
    std::string head;  // address of the head picture
    std::string createtime;
    std::string lastlogintime;
    std::string score;  // points
    std::string material_count;
    std::string course_count;
    std::string work_count;
    std::string errcode = "1";
};


class CUserInfoMgr {
public:
    // Milliseconds of a monotonic clock (the system's tick count unless a
    // test hands in its own).
    using Clock = uint64_t (*)();

    explicit CUserInfoMgr(Clock clock = nullptr);
    virtual ~CUserInfoMgr() = default;

    // The record to its reset state, last update 0.
    void Reset();
    // Reads a user-information reply into the record; TRUE when it holds
    // valid information (and the last update is now).
    BOOL ParseUserInfoReply(const std::string& reply);
    // TRUE when the information should be asked for now: none is held, or
    // the refresh interval has passed since the last update.
    BOOL NeedsRefresh() const;

    // Posts the payment with the account's stored token and reads the
    // reply: *result becomes 0 to 4 only for exactly those texts (0, 1, 2
    // paid; 3 not enough points; 4 failed) and is left as the caller set it
    // otherwise; the points left become the record's score. FALSE without a
    // request or when the post failed. Blocks for at most the request
    // time-outs.
    BOOL PayPoints(const std::string& account, const tagPayPointsRequest* request, int* result);
    // Posts the count; *result becomes the reply's errcode when it is a
    // decimal number. FALSE without a request or when the post failed.
    BOOL UsageCount(const tagUsageCountRequest* request, int* result);

    const CUserInfoParam& Info() const { return info_; }
    CUserInfoParam CopyInfo() const { return info_; }

private:
    CUserInfoParam info_;
    uint64_t lastUpdateMs_ = 0;
    int refreshMinutes_ = 5;
    Clock clock_;
};

// The places of a user's cached information.
class CUserInfoOperate {
public:
    virtual ~CUserInfoOperate() = default;

    // data root\USERS\<account>\UserInfo ("" for an empty account).
    static std::string GetUserInfoFolder(const std::string& account);
    static std::string GetHeadPicturePath(const std::string& account);   // ...\head.jpg
    static std::string GetUserInfoIniPath(const std::string& account);   // ...\UserInfo.ini
};
