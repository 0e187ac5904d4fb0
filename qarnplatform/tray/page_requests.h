// The pages' requests to the main window: pay points before a download or a
// tutorial (WM_PAY_POINTS_REQUEST) and count a download (WM_USAGE_COUNT).
// The page hands its record by SendMessage; any process can send these
// numbers with any lParam, so the main window reads a record only when it is
// one a page of this thread registered for the call and the message was not
// sent from another thread or process. Everything else is answered -1 (stop)
// without a box.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "page_request_registry.h"
#include "user_info.h"

// The record of a message, or null when it is not registered by this
// thread or the message came from another thread or process.
const tagPayPointsRequest* PayPointsRequestFromMessage(LPARAM lParam);
const tagUsageCountRequest* UsageCountRequestFromMessage(LPARAM lParam);

struct PageRequestSession {
    bool loggedIn = false;
    std::string account;
};

// The main window's handlers of both messages.
class CMainWndPageRequests {
public:
    // Both as CUserInfoMgr::PayPoints and CUserInfoMgr::UsageCount.
    using Payer = std::function<BOOL(const std::string& account, const tagPayPointsRequest* request, int* result)>;
    using Counter = std::function<BOOL(const tagUsageCountRequest* request, int* result)>;

    // refreshUserDisplay shows the points after a payment.
    CMainWndPageRequests(Payer pay, Counter count, std::function<void()> refreshUserDisplay);
    // The exchanges of the user-information manager.
    CMainWndPageRequests(CUserInfoMgr* userInfo, std::function<void()> refreshUserDisplay);

    // 0 when the page may go on, -1 when it must not.
    LRESULT OnPayPointsRequest(WPARAM kind, LPARAM lParam, const PageRequestSession& session);
    LRESULT OnUsageCount(WPARAM kind, LPARAM lParam, const PageRequestSession& session);

private:
    Payer pay_;
    Counter count_;
    std::function<void()> refresh_;
};
