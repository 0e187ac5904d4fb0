// The window and dialog layer: subclassing, reflection, the pre-translate
// hook, the paint path, the modal loop, timers, the worker thread and the
// dialog pair. The message box's templates serve as test dialogs.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "dialog_driver.h"
#include "resource.h"
#include "wait_until.h"
#include "window/button.h"
#include "window/dialog.h"
#include "window/memory_dc.h"
#include "window/translucent_pair.h"
#include "window/worker_thread.h"

namespace {

using dialog_test::Drive;

// A control that answers its own reflected messages and records them.
class RecordingButton : public CButton {
public:
    // Holds the id of each reflected message. WM_COMMAND is stored as 0x10000 | its notification
    // code, above every 16-bit message id, so BN_CLICKED cannot be mistaken for a message with the
    // same number.
    std::vector<UINT> reflected;
    // When TRUE, the button claims reflected WM_COMMAND, and the parent's OnCommand is expected
    // not to see it.
    BOOL takeClicks = FALSE;

protected:
    // Runs as the button is subclassed and switches it to owner draw before the test checks its
    // style.
    void PreSubclassWindow() override { MakeOwnerDrawn(); }
    // Returning TRUE reports the message as handled, with *result as its answer. WM_DRAWITEM
    // answers TRUE and WM_CTLCOLORBTN a white stock brush; WM_COMMAND is claimed only while
    // takeClicks is set, and any other message returns FALSE.
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM, LRESULT* result) override {
        reflected.push_back(message == WM_COMMAND ? 0x10000u | HIWORD(wParam) : message);
        if (message == WM_DRAWITEM) {
            *result = TRUE;
            return TRUE;
        }
        if (message == WM_CTLCOLORBTN) {
            *result = reinterpret_cast<LRESULT>(::GetStockObject(WHITE_BRUSH));
            return TRUE;
        }
        return message == WM_COMMAND && takeClicks;
    }
};

class HostDialog : public CDialog {
public:
    // Built from the message box template with no owner window.
    HostDialog() : CDialog(IDD_MESSAGEBOX, static_cast<HWND>(nullptr)) {}
    std::vector<UINT> commands;
    std::vector<UINT> seenByHook;
    // PreTranslateMessage swallows a queued message with this id.
    UINT hookTakes = 0;
    // The timer id that ends the modal loop; the id also becomes the end code.
    UINT_PTR endOnTimer = 0;

    // Records only messages at or above WM_APP, which keeps system traffic out of seenByHook.
    BOOL PreTranslateMessage(MSG* msg) override {
        if (msg->message >= WM_APP) seenByHook.push_back(msg->message);
        return msg->message == hookTakes;
    }

protected:
    BOOL OnCommand(UINT id, UINT code, HWND control) override {
        commands.push_back(id);
        return CDialog::OnCommand(id, code, control);
    }
    // The timer is killed before EndDialog, so it fires only once and DoModal returns the timer
    // id.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_TIMER && wParam == endOnTimer) {
            KillTimer(wParam);
            EndDialog(static_cast<INT_PTR>(wParam));
            return 0;
        }
        return CDialog::WindowProc(message, wParam, lParam);
    }
};

// A child that records what reaches it.
class RecordingChild : public CWnd {
public:
    std::vector<UINT> received;

protected:
    // Records only WM_APP and above; every message still goes on to CWnd's handling.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message >= WM_APP) received.push_back(message);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST(WindowLayer, SubclassedControlGetsItsMessagesReflected) {
    HostDialog host;
    ASSERT_TRUE(host.Create());
    RecordingButton button;
    // IDOK in the message box template is the button subclassed here.
    ASSERT_TRUE(button.SubclassDlgItem(IDOK, &host));
    EXPECT_EQ(CWnd::FromHandlePermanent(button.m_hWnd), &button);
    EXPECT_EQ(::GetWindowLongPtrA(button.m_hWnd, GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);

    // The dialog moving its default look keeps the button owner-drawn.
    button.SendMessage(BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    // BS_DEFPUSHBUTTON sets the button's type bits, but the layer is expected to keep BS_OWNERDRAW
    // in them anyway.
    EXPECT_EQ(::GetWindowLongPtrA(button.m_hWnd, GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);

    HDC dc = ::GetDC(host.m_hWnd);
    // Sent to the parent with the button as lParam; the layer reflects it to the button, and the
    // button's white brush comes back.
    LRESULT brush = host.SendMessage(WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc),
                                     reinterpret_cast<LPARAM>(button.m_hWnd));
    ::ReleaseDC(host.m_hWnd, dc);
    EXPECT_EQ(brush, reinterpret_cast<LRESULT>(::GetStockObject(WHITE_BRUSH)));

    DRAWITEMSTRUCT item = {};
    item.CtlType = ODT_BUTTON;
    item.CtlID = IDOK;
    item.hwndItem = button.m_hWnd;
    // The TRUE result comes from the button's OnChildNotify, reached through the parent.
    EXPECT_EQ(host.SendMessage(WM_DRAWITEM, IDOK, reinterpret_cast<LPARAM>(&item)), TRUE);

    // A click the control does not take reaches the parent too; one it takes does not.
    button.SendMessage(BM_CLICK);
    button.takeClicks = TRUE;
    button.SendMessage(BM_CLICK);
    // The first click, with takeClicks FALSE, reaches the parent, which records IDOK. The second
    // click is taken by the button and adds nothing.
    EXPECT_EQ(host.commands, std::vector<UINT>({IDOK}));
    auto count = [&](UINT m) { return std::count(button.reflected.begin(), button.reflected.end(), m); };
    // Expects exactly one CTLCOLORBTN, the one sent above. At least one DRAWITEM is expected,
    // since the system may draw the button as well, and both clicks must be reflected.
    EXPECT_EQ(count(WM_CTLCOLORBTN), 1);
    EXPECT_GE(count(WM_DRAWITEM), 1);
    EXPECT_EQ(count(0x10000u | BN_CLICKED), 2);

    // Unsubclassing returns the handle and removes the object from the handle map.
    HWND hwnd = button.UnsubclassWindow();
    EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
}

// Objects are found by handle from any thread while attached, and never
// after their window or the object itself is gone.
TEST(WindowLayer, AnObjectIsFoundByItsHandleOnlyWhileBothLive) {
    HostDialog host;
    ASSERT_TRUE(host.Create());
    HWND buttonHandle = host.GetDlgItem(IDOK);
    CWnd* seenElsewhere = nullptr;
    {
        RecordingButton button;
        ASSERT_TRUE(button.SubclassWindow(buttonHandle));
        // A second object may not subclass a window that already has one.
        EXPECT_FALSE(RecordingButton().SubclassWindow(buttonHandle));  // one object per window
        // The lookup runs on another thread, and join returns before the check, so seenElsewhere
        // is set when it is read.
        std::thread([&] { seenElsewhere = CWnd::FromHandlePermanent(buttonHandle); }).join();
        EXPECT_EQ(seenElsewhere, &button);
    }
    // The object went first: the window lives on with its own procedure.
    EXPECT_EQ(CWnd::FromHandlePermanent(buttonHandle), nullptr);
    // The window keeps a procedure after its object is destroyed, and the WM_SETTEXT below must
    // not reach the destroyed object.
    EXPECT_NE(::GetWindowLongPtrA(buttonHandle, GWLP_WNDPROC), 0);
    ::SendMessageA(buttonHandle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("still here"));

    // The window goes first: the object stays, detached.
    RecordingButton button;
    ASSERT_TRUE(button.SubclassWindow(buttonHandle));
    ::DestroyWindow(buttonHandle);
    // Destroying the window clears the object's handle and removes its map entry, while other
    // windows stay mapped.
    EXPECT_EQ(button.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(buttonHandle), nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(host.m_hWnd), &host);
}

TEST(WindowLayer, PreTranslateHookSeesQueuedMessagesOfChildrenFirst) {
    HostDialog host;
    host.hookTakes = WM_APP + 1;
    RecordingChild child;
    INT_PTR code = 0;
    // Drive with no steps just runs the body. The three posts wait in the queue until DoModal
    // starts reading it, then come out in order.
    Drive({}, [&] {
        ASSERT_TRUE(host.Create());
        ASSERT_TRUE(child.SubclassDlgItem(IDC_MESSAGEBOX_TEXT, &host));
        child.PostMessage(WM_APP + 1);
        child.PostMessage(WM_APP + 2);
        host.PostMessage(WM_COMMAND, IDCANCEL);
        // DoModal is called on a dialog that already exists as a window.
        code = host.DoModal();
    });
    EXPECT_EQ(code, IDCANCEL);
    // The hook sees both app messages. It takes WM_APP + 1, so only WM_APP + 2 reaches the child.
    EXPECT_EQ(host.seenByHook, std::vector<UINT>({WM_APP + 1, WM_APP + 2}));
    EXPECT_EQ(child.received, std::vector<UINT>({WM_APP + 2}));
}

TEST(WindowLayer, ModalLoopKeepsTheFirstEndCodeAndFreesTheOwner) {
    HostDialog owner;
    ASSERT_TRUE(owner.Create());
    owner.ShowWindow(SW_SHOW);

    // Once its loop runs, the dialog looks at its owner, then ends with OK
    // followed by a close.
    class Child : public CDialog {
    public:
        explicit Child(CWnd* parent) : CDialog(IDD_MESSAGEBOX, parent) {}
        BOOL ownerWasDisabled = FALSE;

    protected:
        // The posted message arrives once the modal loop starts reading the queue.
        BOOL OnInitDialog() override {
            PostMessage(WM_APP);
            return TRUE;
        }
        // Sends OK and then a close; DoModal is expected to return OK, the first end code.
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
            if (message == WM_APP) {
                // While the modal loop runs, the owner is expected to be disabled.
                ownerWasDisabled = !::IsWindowEnabled(GetParentHandle());
                SendMessage(WM_COMMAND, IDOK);
                SendMessage(WM_CLOSE);
                return 0;
            }
            return CDialog::WindowProc(message, wParam, lParam);
        }
    } child(&owner);

    EXPECT_EQ(child.DoModal(), IDOK);
    EXPECT_TRUE(child.ownerWasDisabled);
    // After the loop, the owner is enabled again and the dialog's window is destroyed.
    EXPECT_TRUE(::IsWindowEnabled(owner.m_hWnd));
    EXPECT_EQ(child.m_hWnd, nullptr);
}

TEST(WindowLayer, TimersReachTheWindowProcedure) {
    HostDialog host;
    host.endOnTimer = 77;
    ASSERT_TRUE(host.Create());
    // SetTimer returns 0 on failure. Every 10 ms the timer delivers WM_TIMER, which HostDialog
    // turns into end code 77.
    ASSERT_NE(host.SetTimer(77, 10), 0u);
    EXPECT_EQ(host.DoModal(), 77);
}

TEST(WindowLayer, WorkerThreadStopsOnRequestOrIsForcedToEnd) {
    CWorkerThread worker;
    std::atomic<int> rounds{0};
    // The body polls StopRequested on the worker thread; rounds is atomic because both threads
    // touch it.
    ASSERT_TRUE(worker.Start([&](const CWorkerThread& self) {
        while (!self.StopRequested()) {
            ++rounds;
            ::Sleep(1);
        }
    }));
    // A second Start fails while a thread is running.
    EXPECT_FALSE(worker.Start([](const CWorkerThread&) {}));  // one at a time
    // A loaded machine may start the thread late: wait for its first rounds.
    EXPECT_TRUE(testing_support::WaitUntil([&] { return rounds.load() > 0; }, 30000, 5));
    // Stop asks the thread to end and waits up to 10 s; true means the thread ended on its own.
    EXPECT_TRUE(worker.Stop(10000));
    EXPECT_GT(rounds.load(), 0);
    EXPECT_FALSE(worker.IsRunning());

    CWorkerThread stubborn;
    ASSERT_TRUE(stubborn.Start([](const CWorkerThread&) { ::Sleep(60000); }));
    // This body never checks StopRequested. Stop(50) returns false once the 50 ms pass, yet
    // afterwards the thread no longer counts as running.
    EXPECT_FALSE(stubborn.Stop(50));
    EXPECT_FALSE(stubborn.IsRunning());
}

// A control that leaves the paint messages named by `handled` to the layer
// and paints itself red, recording each DC it was given.
class PaintingChild : public CWnd {
public:
    // A bit mask of kPaintMessage, kPrintClientMessage, kDoubleBuffered and kNoEraseMessage; 0
    // leaves every paint message to CWnd. The using lines below make these protected flags public
    // so the test table can name them.
    unsigned handled = 0;
    std::vector<HDC> paintedInto;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        LRESULT result = 0;
        // HandlePaintMessages decides from handled whether the layer answers the message, and if
        // so fills result.
        if (HandlePaintMessages(message, wParam, handled, &result)) return result;
        return CWnd::WindowProc(message, wParam, lParam);
    }
    // Records the DC it was given, so the test can tell the target DC from a buffer.
    void DoPaint(HDC dc) override {
        paintedInto.push_back(dc);
        RECT client = GetClientRect();
        HBRUSH red = ::CreateSolidBrush(RGB(255, 0, 0));
        ::FillRect(dc, &client, red);
        ::DeleteObject(red);
    }

public:
    using CWnd::kDoubleBuffered;
    using CWnd::kNoEraseMessage;
    using CWnd::kPaintMessage;
    using CWnd::kPrintClientMessage;
};

TEST(WindowLayer, PaintMessagesReachDoPaintOnlyWhenAskedAndBuffersCopyToTheTarget) {
    HostDialog host;
    ASSERT_TRUE(host.Create());
    PaintingChild child;
    ASSERT_TRUE(child.SubclassDlgItem(IDOK, &host));
    HDC screen = ::GetDC(nullptr);
    // A 40 by 40 memory DC compatible with the screen; the screen DC is needed only while it is
    // being made.
    CMemoryDC target(screen, 40, 40);
    ::ReleaseDC(nullptr, screen);
    ASSERT_NE(target.GetSafeHdc(), nullptr);
    const WPARAM targetDc = reinterpret_cast<WPARAM>(target.GetSafeHdc());

    struct Case {
        unsigned handled;
        bool printed;    // WM_PRINTCLIENT went to DoPaint
        bool buffered;   // ... through a DC of its own
        bool noErase;    // WM_ERASEBKGND answered done without painting
    };
    const Case cases[] = {
        {0, false, false, false},
        {PaintingChild::kPaintMessage, false, false, false},
        {PaintingChild::kPrintClientMessage, true, false, false},
        {PaintingChild::kPrintClientMessage | PaintingChild::kDoubleBuffered, true, true, false},
        {PaintingChild::kNoEraseMessage, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handled);
        child.handled = c.handled;
        child.paintedInto.clear();
        // The target is cleared to white before each case, so red at (2, 2) can only come from
        // this case's paint.
        RECT all = {0, 0, 40, 40};
        ::FillRect(target.GetSafeHdc(), &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));

        child.SendMessage(WM_PRINTCLIENT, targetDc, PRF_CLIENT);
        ASSERT_EQ(child.paintedInto.size(), c.printed ? 1u : 0u);
        if (c.printed) {
            // With kDoubleBuffered, DoPaint draws into another DC, yet the red still reaches the
            // target, so the buffer is copied back.
            EXPECT_EQ(child.paintedInto[0] != target.GetSafeHdc(), c.buffered);
            EXPECT_EQ(::GetPixel(target.GetSafeHdc(), 2, 2), RGB(255, 0, 0));
        }

        child.paintedInto.clear();
        // WM_ERASEBKGND never reaches DoPaint. Its answer is checked only with kNoEraseMessage,
        // where it must be TRUE.
        LRESULT erased = child.SendMessage(WM_ERASEBKGND, targetDc);
        EXPECT_TRUE(child.paintedInto.empty());
        if (c.noErase) {
            EXPECT_EQ(erased, TRUE);
        }
    }

    // WM_PAINT paints the window and leaves nothing to paint.
    host.ShowWindow(SW_SHOWNA);
    // SW_SHOWNA shows the host without activating it, since a hidden window gets no WM_PAINT.
    child.handled = PaintingChild::kPaintMessage;
    child.paintedInto.clear();
    ::InvalidateRect(child.m_hWnd, nullptr, FALSE);
    ::UpdateWindow(child.m_hWnd);
    // UpdateWindow sends WM_PAINT at once. Afterwards no update region may remain, so the paint
    // path must have validated the window.
    EXPECT_EQ(child.paintedInto.size(), 1u);
    EXPECT_FALSE(::GetUpdateRect(child.m_hWnd, nullptr, FALSE));
    // The object is detached before it goes out of scope.
    child.UnsubclassWindow();
}

// A frame whose drag requests are recorded instead of starting a move loop.
class TestContent : public CStandardDialog {
public:
    explicit TestContent(CWnd* frame) : CStandardDialog(IDD_MESSAGEBOX, frame) {}
};

class TestFrame : public CTranslucentDialog {
public:
    // BuildContent runs in the body of this constructor, where virtual calls dispatch to
    // TestFrame, so the CreateStandardDialog override below is the one used.
    TestFrame() : CTranslucentDialog(IDD_MESSAGEBOX_FRAME, IDR_PNG_MESSAGEBOX, static_cast<CWnd*>(nullptr)) {
        BuildContent();
    }
    std::vector<LPARAM> dragRequests;

protected:
    // The content is made with this frame as its parent.
    CStandardDialog* CreateStandardDialog() override { return new TestContent(this); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // A caption press would start the system move loop; here it is recorded and dropped
        // instead.
        if (message == WM_NCLBUTTONDOWN && wParam == HTCAPTION) {
            dragRequests.push_back(lParam);
            return 0;
        }
        return CTranslucentDialog::WindowProc(message, wParam, lParam);
    }
};

TEST(DialogPair, FrameTakesTheSkinAndCarriesTheContentAtTenTen) {
    TestFrame frame;
    ASSERT_NE(frame.GetStandardDialog(), nullptr);
    EXPECT_EQ(frame.GetStandardDialog()->m_hWnd, nullptr);  // an object, not yet a window
    // The skin is 240 by 160, and the content sits 10 pixels in from each edge: right is 230 = 240
    // - 10 and bottom is 150 = 160 - 10.
    EXPECT_EQ(frame.GetSkinSize().cx, 240);
    EXPECT_EQ(frame.GetSkinSize().cy, 160);
    RECT content = frame.GetContentRect();
    EXPECT_EQ(content.left, 10);
    EXPECT_EQ(content.top, 10);
    EXPECT_EQ(content.right, 230);
    EXPECT_EQ(content.bottom, 150);

    // Runs once the modal pair is open. It checks placement, style and ownership, then moves the
    // frame and presses on the content.
    auto check = [&](CStandardDialog* open) {
        RECT frameRect = frame.GetWindowRect();
        EXPECT_EQ(frameRect.right - frameRect.left, 240);
        EXPECT_EQ(frameRect.bottom - frameRect.top, 160);
        RECT work = {};
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
        // The frame is centred in the work area, with an odd pixel dropped by the integer
        // division.
        EXPECT_EQ(frameRect.left, work.left + ((work.right - work.left) - 240) / 2);
        EXPECT_EQ(frameRect.top, work.top + ((work.bottom - work.top) - 160) / 2);
        // The frame is layered and has no caption. The content is a layered window of its own,
        // whose pure green pixels are keyed out.
        EXPECT_TRUE(::GetWindowLongPtrA(frame.m_hWnd, GWL_EXSTYLE) & WS_EX_LAYERED);
        EXPECT_FALSE(::GetWindowLongPtrA(frame.m_hWnd, GWL_STYLE) & WS_CAPTION);

        RECT contentRect = open->GetWindowRect();
        EXPECT_EQ(contentRect.left, frameRect.left + 10);
        EXPECT_EQ(contentRect.top, frameRect.top + 10);
        EXPECT_EQ(::GetWindow(open->m_hWnd, GW_OWNER), frame.m_hWnd);
        COLORREF key = 0;
        BYTE alpha = 0;
        DWORD flags = 0;
        ASSERT_TRUE(::GetLayeredWindowAttributes(open->m_hWnd, &key, &alpha, &flags));
        EXPECT_EQ(key, RGB(0, 255, 0));
        EXPECT_TRUE(flags & LWA_COLORKEY);

        // The content follows the frame.
        ::SetWindowPos(frame.m_hWnd, nullptr, 33, 44, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        contentRect = open->GetWindowRect();
        // Moving the frame to (33, 44) carries the content to (43, 54), keeping the 10-pixel
        // offset.
        EXPECT_EQ(contentRect.left, 43);
        EXPECT_EQ(contentRect.top, 54);

        // A press anywhere on the content asks the frame to be dragged.
        open->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 70));
    };
    // Two steps run: first the checks, then OK from the content, which must end the frame's
    // DoModal with IDOK.
    auto result = Drive({check, [](CStandardDialog* open) { open->SendMessage(WM_COMMAND, IDOK); }},
                        [&] { EXPECT_EQ(frame.DoModal(), IDOK); });
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.stepsRun, 2u);
    // Carried in screen coordinates: the content stood at (43, 54) then.
    ASSERT_EQ(frame.dragRequests.size(), 1u);
    // The press at client point (100, 70) of content standing at (43, 54) becomes screen point
    // (143, 124), with the content's client area at its window's corner.
    EXPECT_EQ(frame.dragRequests[0], MAKELPARAM(143, 124));
}

TEST(DialogPair, ContentCancelAndEscapeEndTheFrameWithCancel) {
    // Each step gets a fresh frame: one sends IDCANCEL from the content, the other presses Escape.
    for (auto step : {dialog_test::Step([](CStandardDialog* open) { open->SendMessage(WM_COMMAND, IDCANCEL); }),
                      dialog_test::Key(VK_ESCAPE)}) {
        TestFrame frame;
        INT_PTR code = 0;
        auto result = Drive({step}, [&] { code = frame.DoModal(); });
        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(code, IDCANCEL);
    }
}

TEST(DialogPair, PairTemplateMakesItsContentAsTheFrameIsBuilt) {
    class MadeContent : public TestContent {
    public:
        MadeContent(int tag, CWnd* frame) : TestContent(frame), tag(tag) {}
        const int tag;
    };
    class DefaultPair : public CTranslucentPair<TestContent> {
    public:
        // Without a factory, the pair makes a TestContent by itself.
        DefaultPair() : CTranslucentPair(IDD_MESSAGEBOX_FRAME, IDR_PNG_MESSAGEBOX, static_cast<CWnd*>(nullptr)) {}
        using CTranslucentPair::Content;
    };
    class MadePair : public CTranslucentPair<MadeContent> {
    public:
        // The factory receives the frame and returns the content to carry; tag shows this content
        // was the one used.
        explicit MadePair(int tag)
            : CTranslucentPair(IDD_MESSAGEBOX_FRAME, IDR_PNG_MESSAGEBOX, static_cast<HWND>(nullptr),
                               [tag](CWnd* frame) { return new MadeContent(tag, frame); }) {}
        using CTranslucentPair::Content;
    };

    DefaultPair plain;
    ASSERT_NE(plain.Content(), nullptr);
    // Content() and GetStandardDialog() return the same object.
    EXPECT_EQ(plain.Content(), plain.GetStandardDialog());
    MadePair made(7);
    ASSERT_NE(made.Content(), nullptr);
    EXPECT_EQ(made.Content()->tag, 7);
    INT_PTR code = 0;
    auto result = Drive({[](CStandardDialog* open) { open->SendMessage(WM_COMMAND, IDOK); }},
                        [&] { code = made.DoModal(); });
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(code, IDOK);
}

TEST(DialogPair, FrameWithoutSkinStillRuns) {
    class NoSkinFrame : public CTranslucentDialog {
    public:
        // Resource 9999 yields no skin, so the skin width reads 0, yet the frame still opens and
        // ends.
        NoSkinFrame() : CTranslucentDialog(IDD_MESSAGEBOX_FRAME, 9999, static_cast<CWnd*>(nullptr)) { BuildContent(); }

    protected:
        CStandardDialog* CreateStandardDialog() override { return new TestContent(this); }
    } frame;
    EXPECT_EQ(frame.GetSkinSize().cx, 0);
    INT_PTR code = 0;
    auto result = Drive({[](CStandardDialog* open) { open->SendMessage(WM_COMMAND, IDOK); }},
                        [&] { code = frame.DoModal(); });
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(code, IDOK);
}

}  // namespace
