// The pages' points and count requests to a plain window that answers them
// as the main window does: forged messages from another thread or with an
// unregistered record, the payment codes, the guest and the questions.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "message_box_hook.h"
#include "page_requests.h"
#include "private_messages.h"

namespace {

// Ties the requests object to the session that MainProc passes with each message.
struct Handler {
    CMainWndPageRequests* requests = nullptr;
    PageRequestSession session;
};
// A global, because the window procedure has no context pointer.
Handler* g_handler = nullptr;

// Only the two private messages are answered by the requests object, and its return value becomes
// the message result.
LRESULT CALLBACK MainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (g_handler && message == WM_PAY_POINTS_REQUEST)
        return g_handler->requests->OnPayPointsRequest(wParam, lParam, g_handler->session);
    if (g_handler && message == WM_USAGE_COUNT) return g_handler->requests->OnUsageCount(wParam, lParam, g_handler->session);
    return ::DefWindowProcA(hwnd, message, wParam, lParam);
}

class PageRequests : public ::testing::Test {
protected:
    PageRequests()
        : requests_(
              [this](const std::string& account, const tagPayPointsRequest* request, int* result) {
                  paidBy_.push_back(account);
                  paidFor_.push_back(request->id);
                  if (payResult_ != kNoChange) *result = payResult_;
                  return payExchanged_;
              },
              [this](const tagUsageCountRequest* request, int* result) {
                  counted_.push_back(request->id);
                  if (countResult_ != kNoChange) *result = countResult_;
                  return countExchanged_;
              },
              [this] { ++refreshed_; }) {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = MainProc;
        windowClass.hInstance = ::GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "PageRequestsMain";
        ::RegisterClassA(&windowClass);
        window_ = ::CreateWindowA("PageRequestsMain", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                  windowClass.hInstance, nullptr);
        handler_.requests = &requests_;
        handler_.session.loggedIn = true;
        handler_.session.account = "alice";
        g_handler = &handler_;
        // Every box's text and buttons are recorded, and the box is answered with answer_.
        SetMessageBoxAnswerer([this](const std::string& text, int buttons) {
            boxes_.push_back(text);
            buttonSets_.push_back(buttons);
            return answer_;
        });
        pay_.id = "5330120100001201";
        pay_.kind = "material";
        pay_.points = 30;
        count_.id = "000012";
        count_.action = "download";
        count_.category = "material";
    }
    ~PageRequests() override {
        SetMessageBoxAnswerer(nullptr);
        g_handler = nullptr;
        ::DestroyWindow(window_);
    }

    // Through SendPageRequest the record is registered with its kind for the length of the call;
    // the forged cases below show that this registration is required.
    LRESULT Pay(WPARAM kind = 1) {
        return SendPageRequest(window_, WM_PAY_POINTS_REQUEST, kind, &pay_, PageRecordKind::kPayPoints);
    }
    LRESULT Count() { return SendPageRequest(window_, WM_USAGE_COUNT, 1, &count_, PageRecordKind::kUsageCount); }

    // A value the callbacks never write; it stands for a reply with no known code.
    static constexpr int kNoChange = -100;
    CMainWndPageRequests requests_;
    Handler handler_;
    HWND window_;
    tagPayPointsRequest pay_;
    tagUsageCountRequest count_;
    std::vector<std::string> boxes_, paidBy_, paidFor_, counted_;
    std::vector<int> buttonSets_;
    int answer_ = 1;
    BOOL payExchanged_ = TRUE, countExchanged_ = TRUE;
    int payResult_ = 0, countResult_ = 0;
    int refreshed_ = 0;
};

TEST_F(PageRequests, AForgedMessageIsRefusedWithoutABox) {
    // An unregistered record, a record of the other kind, and the right
    // record sent after its call ended.
    EXPECT_EQ(::SendMessageA(window_, WM_PAY_POINTS_REQUEST, 1, reinterpret_cast<LPARAM>(&pay_)), -1);
    // An arbitrary number as the record, and below it records of the wrong kind, a null record and
    // a kind value of 7: each is refused with -1.
    EXPECT_EQ(::SendMessageA(window_, WM_PAY_POINTS_REQUEST, 1, 0x12345678), -1);
    EXPECT_EQ(SendPageRequest(window_, WM_PAY_POINTS_REQUEST, 1, &count_, PageRecordKind::kUsageCount), -1);
    EXPECT_EQ(SendPageRequest(window_, WM_USAGE_COUNT, 1, &pay_, PageRecordKind::kPayPoints), -1);
    EXPECT_EQ(::SendMessageA(window_, WM_USAGE_COUNT, 1, 0), -1);
    EXPECT_EQ(::SendMessageA(window_, WM_PAY_POINTS_REQUEST, 7, 0x10), -1);

    // A registered record, but sent from another thread.
    LRESULT fromThread = 0, countFromThread = 0;
    {
        // Both records are registered while the other thread sends, so only the thread check can
        // refuse them.
        CPageRequestRegistration payCall(&pay_, PageRecordKind::kPayPoints);
        CPageRequestRegistration countCall(&count_, PageRecordKind::kUsageCount);
        std::atomic<bool> done{false};
        // SendMessageA from another thread blocks until this thread handles the message.
        std::thread other([&] {
            fromThread = ::SendMessageA(window_, WM_PAY_POINTS_REQUEST, 1, reinterpret_cast<LPARAM>(&pay_));
            countFromThread = ::SendMessageA(window_, WM_USAGE_COUNT, 1, reinterpret_cast<LPARAM>(&count_));
            done = true;
        });
        const ULONGLONG end = ::GetTickCount64() + 5000;
        // This thread must pump sent messages or the other thread would block forever; the wait is
        // bounded at five seconds.
        while (!done && ::GetTickCount64() < end) {
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_SENDMESSAGE);
            MSG msg;
            ::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // handles the sent messages
        }
        other.join();
    }
    EXPECT_EQ(fromThread, -1);
    EXPECT_EQ(countFromThread, -1);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_TRUE(paidFor_.empty());
    EXPECT_TRUE(counted_.empty());

    // The real call still works.
    EXPECT_EQ(Pay(), 0);
    EXPECT_EQ(paidFor_, std::vector<std::string>{"5330120100001201"});
}

TEST_F(PageRequests, PaymentCodesDecideTheAnswerAndTheBox) {
    struct Case {
        BOOL exchanged;
        int result;  // kNoChange: the reply held no known code
        LRESULT answer;
        const char* failureBox;
        int refreshed;
    };
    // Codes 0 to 2 succeed and refresh. Codes 3 and 4 each have their own box. Code 5, a reply
    // with no code and a failed exchange all get the network box.
    const Case cases[] = {
        {TRUE, 0, 0, nullptr, 1},
        {TRUE, 1, 0, nullptr, 1},
        {TRUE, 2, 0, nullptr, 1},
        {TRUE, 3, -1, "积分余额不足！", 0},
        {TRUE, 4, -1, "积分支付失败！", 0},
        {TRUE, 5, -1, "<br>网络故障，<br>无法连接服务器！<br>", 0},
        {TRUE, kNoChange, -1, "<br>网络故障，<br>无法连接服务器！<br>", 0},
        {FALSE, kNoChange, -1, "<br>网络故障，<br>无法连接服务器！<br>", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        payExchanged_ = c.exchanged;
        payResult_ = c.result;
        boxes_.clear();
        refreshed_ = 0;
        EXPECT_EQ(Pay(), c.answer);
        // The first box is always the question, showing the 30 points.
        ASSERT_GE(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0],
                  "<center>下载安装需要积分：<font color=#FF0000>30</font>，<br>重复下载只扣除第一次积分，确定下载？</center>");
        EXPECT_EQ(boxes_.size(), c.failureBox ? 2u : 1u);
        // The guard keeps the index in range when the size expectation has already failed.
        if (c.failureBox && boxes_.size() == 2) {
            EXPECT_EQ(boxes_[1], c.failureBox);
        }
        EXPECT_EQ(refreshed_, c.refreshed);
    }
    EXPECT_EQ(paidBy_.back(), "alice");
}

TEST_F(PageRequests, NothingToPayGuestsDeclinedQuestionsAndOtherKinds) {
    // With zero points nothing is asked and the request succeeds.
    pay_.points = 0;
    EXPECT_EQ(Pay(), 0);
    EXPECT_TRUE(boxes_.empty());

    pay_.points = 12;
    answer_ = 2;  // Cancel
    // Kind 2 asks a different question; answer 2 cancels it, so nothing is paid.
    EXPECT_EQ(Pay(2), -1);
    EXPECT_EQ(boxes_, std::vector<std::string>{
                          "阅读该教程需积分：<font color=#FF0000>12</font>，<br>重复阅读只扣除第一次积分，确定阅读？"});
    EXPECT_EQ(buttonSets_, std::vector<int>{1});
    EXPECT_TRUE(paidFor_.empty());

    boxes_.clear();
    EXPECT_EQ(Pay(3), 0);  // not a kind of payment: nothing asked
    EXPECT_TRUE(boxes_.empty());

    // A guest is refused both requests, with a log-in box each time.
    handler_.session.loggedIn = false;
    EXPECT_EQ(Pay(), -1);
    EXPECT_EQ(Count(), -1);
    EXPECT_EQ(boxes_, (std::vector<std::string>{"<font color=#000000>请登录后再进行相关操作！</font>",
                                                "<font color=#000000>请登录后再进行相关操作！</font>"}));
    EXPECT_TRUE(paidFor_.empty());
    EXPECT_TRUE(counted_.empty());
}

TEST_F(PageRequests, ACountGoesOnOnlyOnCodeZero) {
    struct Case {
        BOOL exchanged;
        int result;
        LRESULT answer;
    };
    // Only an exchange that happened with code 0 answers 0; every other case answers -1 with the
    // network box.
    for (const Case& c : {Case{TRUE, 0, 0}, Case{TRUE, 1, -1}, Case{TRUE, kNoChange, -1}, Case{FALSE, 0, -1}}) {
        SCOPED_TRACE(c.result);
        countExchanged_ = c.exchanged;
        countResult_ = c.result;
        boxes_.clear();
        EXPECT_EQ(Count(), c.answer);
        EXPECT_EQ(boxes_.size(), c.answer == 0 ? 0u : 1u);
        if (!boxes_.empty()) {
            EXPECT_EQ(boxes_[0], "<br>网络故障，<br>无法连接服务器！<br>");
        }
    }
    // The count callback runs in all four cases, even when it reports a failed exchange.
    EXPECT_EQ(counted_.size(), 4u);
}

}  // namespace
