// Shows the settings dialog or the tray menu for a few seconds so that a
// person can look at it (scripts/screenshots.sh captures the screen).
//   tray_gallery.exe settings|tray-menu [milliseconds]
#include <windows.h>

#include <cstdlib>
#include <string>

#include "main_wnd_tray.h"
#include "user_set_dlg.h"
#include "window/gdiplus_image.h"

namespace {

DWORD g_closeAt = 0;
CMainWndTray* g_tray = nullptr;
bool g_selected = false;

void CALLBACK CloseWhenDue(HWND, UINT, UINT_PTR, DWORD) {
    HWND menu = ::FindWindowA("#32768", nullptr);
    if (menu && !g_selected) {
        // Shows the selection look on the third entry.
        for (int i = 0; i < 3; ++i) ::PostMessageA(menu, WM_KEYDOWN, VK_DOWN, 0);
        g_selected = true;
    }
    if (::GetTickCount() < g_closeAt) return;
    if (menu) {
        ::EndMenu();
        return;
    }
    HWND content = ::GetActiveWindow();
    if (auto* dialog = dynamic_cast<CStandardDialog*>(CWnd::FromHandlePermanent(content))) {
        dialog->CloseThroughFrame(IDCANCEL);
    } else {
        ::PostQuitMessage(0);
    }
}

LRESULT CALLBACK OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (g_tray && g_tray->HandleMessage(message, wParam, lParam, &result)) return result;
    return ::DefWindowProcA(hwnd, message, wParam, lParam);
}

// A class that claims the agent's start failed, so that no program is
// started by looking at the dialog.
class NoAgent : public IAutostartSwitch {
public:
    BOOL Start() override { return FALSE; }
    BOOL Send(const std::string&) override { return FALSE; }
    BOOL Stop() override { return TRUE; }
};

}  // namespace

int main(int argc, char** argv) {
    std::string name = argc > 1 ? argv[1] : "settings";
    unsigned ms = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 3000;
    CGdiplusSession gdiplus;
    g_closeAt = ::GetTickCount() + ms;
    ::SetTimer(nullptr, 0, 100, &CloseWhenDue);

    if (name == "tray-menu") {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = OwnerProc;
        windowClass.hInstance = ::GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "TrayGalleryOwner";
        ::RegisterClassA(&windowClass);
        HWND owner = ::CreateWindowA("TrayGalleryOwner", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                     windowClass.hInstance, nullptr);
        CMainWndTray tray(owner, nullptr);
        g_tray = &tray;
        tray.SetStateReader([] {
            TrayMenuState state;
            state.loggedIn = true;
            state.penrikInstalled = true;
            return state;
        });
        tray.SetCursorReader([] { return POINT{560, 420}; });
        tray.OnTrayNotify(128, WM_RBUTTONUP);
        g_tray = nullptr;
        ::DestroyWindow(owner);
        return 0;
    }
    CUserSetDlgProxy dialog;
    dialog.SetUser("游客");
    dialog.SetAutostartSwitch(std::unique_ptr<IAutostartSwitch>(new NoAgent));
    dialog.DoModal();
    return 0;
}
