// Shows the news popup, the connection-failed dialog or the page bar for a
// few seconds so that a person can look at it (scripts/screenshots.sh
// captures the screen meanwhile).
//   popup_gallery.exe <news|connect-fail|pagebar> [milliseconds]
#include <windows.h>

#include <cstdlib>
#include <string>

#include "multipages.h"
#include "newswindow.h"
#include "popup_resource.h"
#include "process_utils.h"
#include "uconnectfail.h"

namespace {

// Keeps messages flowing for ms milliseconds, so the windows paint and respond while they are on
// screen.
void RunFor(unsigned ms) { WaitPumpingMessages(ms); }

// Three bars stacked 35 pixels apart in one bordered popup. At 20 items a page they get 5, 20 and
// 29 pages at pages 3, 16 and 12. That shows a short row, the tail form (16 ≥ 20 - 5) and the
// middle window 9..15.
void ShowPageBar(unsigned ms) {
    HWND host = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE | WS_BORDER, 440, 400, 400, 120, nullptr,
                                nullptr, nullptr, nullptr);
    CMultiPages bars[3];
    const int pages[3] = {5, 20, 29};
    const int current[3] = {3, 16, 12};
    for (int i = 0; i < 3; ++i) {
        HWND slot = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 10, 10 + i * 35, 380, 28, host, nullptr,
                                    nullptr, nullptr);
        // Gives each control the stock GUI font before the bar takes it over.
        SendMessageA(slot, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
        bars[i].SubclassWindow(slot);
        bars[i].SetItemCount(pages[i] * 20);
        bars[i].SetCurPage(current[i]);
    }
    RunFor(ms);
    // The bars release their controls before DestroyWindow(host) destroys those children.
    for (CMultiPages& bar : bars) bar.UnsubclassWindow();
    DestroyWindow(host);
}

}  // namespace

int main(int argc, char** argv) {
    // With no argument the news popup is shown. Any unknown name also falls through to it.
    const std::string name = argc > 1 ? argv[1] : "news";
    // The default is 3000 ms. A non-numeric argument makes atoi return 0, so the window closes at
    // once.
    const unsigned ms = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 3000;
    if (name == "connect-fail") {
        CUConnectFail dialog(nullptr);
        dialog.Create();
        ShowWindow(dialog.m_hWnd, SW_SHOW);
        RunFor(ms);
        DestroyWindow(dialog.m_hWnd);
    } else if (name == "pagebar") {
        ShowPageBar(ms);
    } else {
        CNewsWindow popup;
        popup.Show("素材商城上新：水彩笔刷套装限时免费下载活动开始啦",
                   "本周新增 36 套水彩与铅笔笔刷，适用于 Penrik 和 Sablo。登录后即可在素材商城中免费下载，活动截止到月底。",
                   "http://www.tovemar.example/news/1024", "KestrinNewsWindow", NEWS_SKIN_NAME);
        RunFor(ms);
    }
    return 0;
}
