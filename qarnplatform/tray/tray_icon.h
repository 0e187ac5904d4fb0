// The program's icon in the notification area: the record the shell is
// given, kept for the whole session, and the three things done with it
// (add, balloon, delete). A restarted shell ("TaskbarCreated") gets the
// icon again, or a window hidden to the notification area would be lost.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <string>

// The record size the shell of that version understands: 508 from NT 6.0,
// 504 on NT 5.1, 488 on other NT 5 versions, 88 otherwise (these are the
// sizes of a 32-bit process; a 64-bit build uses the same record versions).
DWORD TrayRecordSize(bool versionKnown, DWORD platformId, DWORD major, DWORD minor);
// The size for the running system.
DWORD CurrentTrayRecordSize();

class CTrayIcon {
public:
    static constexpr UINT kIconId = 128;
    static constexpr UINT kPlainFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;  // 7
    static constexpr UINT kBalloonFlags = kPlainFlags | NIF_INFO;          // 23
    static constexpr DWORD kBalloonNoSoundNoIcon = 0x10;                   // NIIF_NOSOUND

    CTrayIcon() = default;
    CTrayIcon(const CTrayIcon&) = delete;
    CTrayIcon& operator=(const CTrayIcon&) = delete;

    // Fills the record (zeroed first) and adds the icon; the icon stays the
    // caller's. callbackMessage arrives at the window with the mouse message
    // in lParam.
    BOOL Add(HWND window, UINT callbackMessage, HICON icon, const std::string& tip);
    // A balloon with the title and text (no sound, no icon, no time-out).
    BOOL ShowBalloon(const std::string& title, const std::string& text);
    // Deletes the icon; a second call does nothing.
    BOOL Remove();
    // TRUE when the message is the shell's "TaskbarCreated"; the icon, when
    // it is shown, is added again (without an old balloon).
    BOOL OnShellMessage(UINT message);

    bool IsShown() const { return shown_; }
    const NOTIFYICONDATAA& Record() const { return record_; }

private:
    NOTIFYICONDATAA record_ = {};
    UINT taskbarCreated_ = 0;
    bool shown_ = false;
};
