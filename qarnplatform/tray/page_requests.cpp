/*
 * Handles the pages' pay-points and usage-count messages. Each handler gets its record through the
 * registry check, lets an unknown kind go on, insists on a logged-in session, and then calls the
 * injected payer or counter. The second constructor binds these to CUserInfoMgr. Result codes are
 * turned into message boxes and into the 0 or -1 the page reads.
 */
#include "page_requests.h"

#include <cstdio>

#include "window/wnd.h"
#include "resource.h"
#include "umessageboxex.h"

namespace {

int Ask(const std::string& text, int buttons) {
    // Stays -1 if the box sets no result.
    int result = -1;
    CUMessageBoxEXProxy box(text, &result, buttons);
    box.DoModal();
    return result;
}

void Tell(UINT stringId) { Ask(LoadResourceString(stringId), kMessageBoxOk); }

std::string WithNumber(UINT stringId, int number) {
    const std::string pattern = LoadResourceString(stringId);
    // Sixteen extra characters leave room for the number. Example: "Pay %d points?" (14
    // characters) with 250 gives "Pay 250 points?", so the buffer of 30 is cut to 15. A negative
    // length from snprintf gives an empty text.
    std::string text(pattern.size() + 16, '\0');
    int length = std::snprintf(&text[0], text.size(), pattern.c_str(), number);
    text.resize(length > 0 ? static_cast<size_t>(length) : 0);
    return text;
}

// Kind 1 is the material question and kind 2 the course question.
bool IsKnownKind(WPARAM kind) { return kind == 1 || kind == 2; }

}  // namespace

const tagPayPointsRequest* PayPointsRequestFromMessage(LPARAM lParam) {
    return static_cast<const tagPayPointsRequest*>(RegisteredPageRecord(lParam, PageRecordKind::kPayPoints));
}

const tagUsageCountRequest* UsageCountRequestFromMessage(LPARAM lParam) {
    return static_cast<const tagUsageCountRequest*>(RegisteredPageRecord(lParam, PageRecordKind::kUsageCount));
}

CMainWndPageRequests::CMainWndPageRequests(Payer pay, Counter count, std::function<void()> refreshUserDisplay)
    : pay_(std::move(pay)), count_(std::move(count)), refresh_(std::move(refreshUserDisplay)) {}

CMainWndPageRequests::CMainWndPageRequests(CUserInfoMgr* userInfo, std::function<void()> refreshUserDisplay)
    : pay_([userInfo](const std::string& account, const tagPayPointsRequest* request, int* result) {
          return userInfo->PayPoints(account, request, result);
      }),
      count_([userInfo](const tagUsageCountRequest* request, int* result) {
          return userInfo->UsageCount(request, result);
      }),
      refresh_(std::move(refreshUserDisplay)) {}

LRESULT CMainWndPageRequests::OnPayPointsRequest(WPARAM kind, LPARAM lParam, const PageRequestSession& session) {
    const tagPayPointsRequest* request = PayPointsRequestFromMessage(lParam);
    // An unregistered or foreign record stops the page with no box.
    if (!request) return -1;
    // An unknown kind lets the page go on without any payment.
    if (!IsKnownKind(kind)) return 0;
    if (!session.loggedIn) {
        Tell(IDS_LOGIN_FIRST);
        return -1;
    }
    // Zero or negative points let the page go on with nothing charged.
    if (request->points <= 0) return 0;  // nothing to pay
    const UINT question = kind == 1 ? IDS_PAY_MATERIAL_QUESTION : IDS_PAY_COURSE_QUESTION;
    if (Ask(WithNumber(question, request->points), kMessageBoxOkCancel) != kResultOk) return -1;

    int result = -1;
    // A missing payer and a FALSE from the payer both show the network fault box.
    if (!pay_ || !pay_(session.account, request, &result)) {
        Tell(IDS_NETWORK_FAULT);
        return -1;
    }
    // Results 0 to 2 let the page go on and refresh the shown points. 3 and 4 each have their own
    // box, and any other value shows the network fault box.
    switch (result) {
    case 0:
    case 1:
    case 2:
        if (refresh_) refresh_();  // the points changed
        return 0;
    case 3:
        Tell(IDS_POINTS_TOO_FEW);
        return -1;
    case 4:
        Tell(IDS_POINTS_PAYMENT_FAILED);
        return -1;
    default:
        Tell(IDS_NETWORK_FAULT);
        return -1;
    }
}

LRESULT CMainWndPageRequests::OnUsageCount(WPARAM kind, LPARAM lParam, const PageRequestSession& session) {
    const tagUsageCountRequest* request = UsageCountRequestFromMessage(lParam);
    if (!request) return -1;
    if (!IsKnownKind(kind)) return 0;
    if (!session.loggedIn) {
        Tell(IDS_LOGIN_FIRST);
        return -1;
    }
    int result = -1;
    // Only result 0 from a present counter lets the page go on. Everything else shows the network
    // fault box.
    if (count_ && count_(request, &result) && result == 0) return 0;
    Tell(IDS_NETWORK_FAULT);
    return -1;
}
