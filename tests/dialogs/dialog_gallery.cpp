// Shows one of the program's dialogs for a few seconds so that a person can
// look at it (scripts/screenshots.sh captures the screen meanwhile).
//   dialog_gallery.exe <name> [milliseconds]
// names: msgbox-ok, msgbox-okcancel, msgbox-retrycancel, msgbox-cross, exit,
//        login, login-tip, login-busy, download-list
#include <windows.h>

#include <cstdlib>
#include <string>

#include "des_cipher.h"
#include "file_utils.h"
#include "test_files.h"
#include "loginexdlg.h"
#include "mt_db_tab_helper.h"
#include "private_messages.h"
#include "udownloaddlg.h"
#include "resource.h"
#include "uexitdlg.h"
#include "umessageboxex.h"
#include "window/gdiplus_image.h"

namespace {

// Shows one dialog, chosen by the first argument, for a set time so the screen can be captured,
// then closes it. The time is the second argument, 3000 ms by default. main stores the deadline in
// g_closeAt and starts a thread timer that calls CloseWhenDue every 100 ms. For the log-in looks,
// a second timer applies the look through SetLoginLook once the dialog is active. The download
// list is not modal: ShowDownloadList seeds records in a scratch folder, shows the proxy and pumps
// messages itself until the time is up.
DWORD g_closeAt = 0;
// Set from the command-line name before the log-in dialog opens, so SetLoginLook can read it when
// its timer fires.
std::string g_loginLook;

// Puts the open log-in dialog into the look asked for, once it is shown.
void CALLBACK SetLoginLook(HWND, UINT, UINT_PTR timer, DWORD) {
    // Thread timers fire inside the modal loop, possibly before the dialog exists or is active.
    // Until the active window maps to a CLoginExDlg, the timer is left running and tries again 300
    // ms later.
    auto* dialog = dynamic_cast<CLoginExDlg*>(CWnd::FromHandlePermanent(::GetActiveWindow()));
    if (!dialog) return;
    ::KillTimer(nullptr, timer);
    // A plain "login" leaves the dialog as it opened. "login-tip" clicks the log-in button once;
    // "login-busy" switches the dialog to busy.
    if (g_loginLook == "login-tip") {
        ::SendMessageA(dialog->GetDlgItem(IDC_LOGIN_BUTTON), BM_CLICK, 0, 0);
    } else if (g_loginLook == "login-busy") {
        dialog->SetBusy(TRUE);
    }
}

// Does nothing until the deadline has passed. The timer is never killed, so later ticks call this
// again.
void CALLBACK CloseWhenDue(HWND, UINT, UINT_PTR, DWORD) {
    if (::GetTickCount() < g_closeAt) return;
    // Ends whichever frame is open through its content's cancel path.
    HWND content = ::GetActiveWindow();
    // When the active window is not a CStandardDialog, a quit message is posted to end the
    // thread's loop instead.
    if (auto* dialog = dynamic_cast<CStandardDialog*>(CWnd::FromHandlePermanent(content))) {
        dialog->CloseThroughFrame(IDCANCEL);
    } else {
        ::PostQuitMessage(0);
    }
}

// A download list over a scratch data root with a row in every status and
// one download under way.
void ShowDownloadList(unsigned ms) {
    char temp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, temp);
    std::string scratch = std::string(temp) + "kestrin_gallery";
    // The tree is wiped first so records left by an earlier run don't join the eight rows.
    testing_support::RemoveTree(scratch);
    // TEMP is pointed inside the scratch tree, which is removed again at the end.
    EnsureFolderExists(scratch + "\\Temp");
    ::SetEnvironmentVariableA("TEMP", (scratch + "\\Temp").c_str());
    const char* names[] = {"铅笔笔刷套装", "水彩纹理素材", "漫画网点 60线", "人物速写参考", "城市背景素材包",
                           "卸载中的素材", "下载失败的素材", "安装失败的素材"};
    // One record per status value 1 to 8, named from names[status - 1]. The id carries the status
    // in three digits, so every id differs; status 3 gives the id that step.id names below.
    for (int status = 1; status <= 8; ++status) {
        CMtDlTabStruct row;
        char id[17];
        snprintf(id, sizeof id, "53301100000%03d01", status);
        row.SetId(id);
        row.SetName(names[status - 1]);
        row.SetType("53301201");
        row.SetStatus(status);
        row.SetDate("2026-12-1" + std::to_string(status % 10) + " 10:00");
        std::string hex;
        // The URL goes into the record in the hex form that DesEncryptText produces.
        DesEncryptText("http://127.0.0.1/p.mtd", &hex);
        row.SetUrl(hex);
        CMtDbDlTabHelper().WriteRecord(row);
    }
    // Shown without a parent. The loop below keeps it pumping, because nothing here waits on a
    // modal loop.
    CUDownloadDlgProxy dialog(static_cast<HWND>(nullptr));
    dialog.Show(nullptr, nullptr);
    HWND content = dialog.Content()->m_hWnd;
    // One progress event puts the status-3 row at 100000 of 3000000 bytes, the download shown as
    // under way.
    tagDlStepParam step;
    step.id = "5330110000000301";
    step.total = 3000000;
    step.received = 100000;
    ::SendMessageA(content, WM_MATERIAL_TASK_EVENT, kEventDownloadProgress, reinterpret_cast<LPARAM>(&step));
    DWORD end = ::GetTickCount() + ms;
    bool advanced = false;
    while (::GetTickCount() < end) {
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        // Rearranged, this reads GetTickCount() > start + 700. Once 700 ms have passed, a second
        // event raises the same row to 700000, so the capture can show progress changing.
        if (!advanced && ::GetTickCount() + ms - 700 > end) {
            step.received = 700000;
            ::SendMessageA(content, WM_MATERIAL_TASK_EVENT, kEventDownloadProgress, reinterpret_cast<LPARAM>(&step));
            advanced = true;
        }
        ::Sleep(20);
    }
    // The scratch records are removed after the dialog has run its time.
    testing_support::RemoveTree(scratch);
}

}  // namespace

int main(int argc, char** argv) {
    std::string name = argc > 1 ? argv[1] : "msgbox-ok";
    // atoi gives 0 for text that isn't a number, which makes the deadline due at the first timer
    // tick.
    unsigned ms = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 3000;
    CGdiplusSession gdiplus;
    // The deadline is counted from before the dialog opens, so the time spent creating it is
    // included.
    g_closeAt = ::GetTickCount() + ms;
    ::SetTimer(nullptr, 0, 100, &CloseWhenDue);

    int result = -1;
    if (name == "download-list") {
        ShowDownloadList(ms);
    } else if (name.rfind("login", 0) == 0) {
        // Every name that starts with "login" takes this branch. The look is stored before the
        // timer starts, so SetLoginLook always sees it.
        g_loginLook = name;
        ::SetTimer(nullptr, 0, 300, &SetLoginLook);
        CLoginExDlgProxy dialog;
        dialog.DoModal();
    } else if (name == "exit") {
        CUExitDlgProxy dialog(&result);
        dialog.SetIniPath("");
        dialog.SetExitType(0);
        dialog.DoModal();
    } else if (name == "msgbox-okcancel") {
        CUMessageBoxEXProxy box("<center>确定要删除已下载的素材<br><font color=#FF0000>3</font> 个吗？</center>",
                                &result, kMessageBoxOkCancel);
        box.DoModal();
    } else if (name == "msgbox-retrycancel") {
        CUMessageBoxEXProxy box("网络连接失败，请检查网络设置后重试。", &result, kMessageBoxRetryCancel);
        box.DoModal();
    } else if (name == "msgbox-cross") {
        CUMessageBoxEXProxy box("这是一条较长的提示文字，用来查看提示框在一行放不下时如何自动换行；此框只有关闭按钮。", &result, 3);
        box.DoModal();
    } else {
        CUMessageBoxEXProxy box("素材安装成功！\n共安装 <font color=#FF0000>12</font> 个文件。", &result,
                                kMessageBoxOk);
        box.DoModal();
    }
    return 0;
}
