/*
 * Keeps one notification-area icon in a single NOTIFYICONDATAA record, record_, and sends every
 * change through TrayNotify. Add fills the record with a size suited to the running Windows
 * version and registers TaskbarCreated. ShowBalloon modifies the icon, and Remove deletes it and
 * clears hWnd. OnShellMessage adds the icon again when the shell restarts. A non-null record_.hWnd
 * marks an added icon: ShowBalloon and Remove need it, and OnShellMessage adds the icon again only
 * while it is set.
 */
#include "tray_icon.h"

#include <cstring>

#include "tray_notify.h"

namespace {

void CopyText(char* target, size_t capacity, const std::string& text) {
    // Zeroing first guarantees the terminator. Example: a capacity of 128 with 200 characters of
    // text keeps 127 characters and a NUL.
    std::memset(target, 0, capacity);
    std::memcpy(target, text.data(), text.size() < capacity ? text.size() : capacity - 1);
}

}  // namespace

#ifndef _WIN64
static_assert(NOTIFYICONDATAA_V1_SIZE == 88 && NOTIFYICONDATAA_V2_SIZE == 488 && NOTIFYICONDATAA_V3_SIZE == 504 &&
                  sizeof(NOTIFYICONDATAA) == 508,
              "the notification record sizes of a 32-bit process");
#endif

DWORD TrayRecordSize(bool versionKnown, DWORD platformId, DWORD major, DWORD minor) {
    // Example: platform NT 5.1 gives the V3 size and 5.0 the V2 size; 6 or higher gives the full
    // size. A non-NT platform, a major version below 5 or an unknown version gives V1.
    if (!versionKnown || platformId != VER_PLATFORM_WIN32_NT || major < 5) return NOTIFYICONDATAA_V1_SIZE;
    if (major >= 6) return sizeof(NOTIFYICONDATAA);
    return minor == 1 ? NOTIFYICONDATAA_V3_SIZE : NOTIFYICONDATAA_V2_SIZE;
}

DWORD CurrentTrayRecordSize() {
    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof version;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    const bool known = ::GetVersionExA(&version) != FALSE;
#pragma GCC diagnostic pop
    return TrayRecordSize(known, version.dwPlatformId, version.dwMajorVersion, version.dwMinorVersion);
}

BOOL CTrayIcon::Add(HWND window, UINT callbackMessage, HICON icon, const std::string& tip) {
    std::memset(&record_, 0, sizeof record_);
    // The size tells the shell which fields of the record to read.
    record_.cbSize = CurrentTrayRecordSize();
    record_.hWnd = window;
    record_.uID = kIconId;
    record_.uFlags = kPlainFlags;
    record_.uCallbackMessage = callbackMessage;
    record_.hIcon = icon;
    CopyText(record_.szTip, sizeof record_.szTip, tip);
    // Registered once; OnShellMessage compares each message with this id.
    if (!taskbarCreated_) taskbarCreated_ = ::RegisterWindowMessageA("TaskbarCreated");
    shown_ = TrayNotify(NIM_ADD, record_) != FALSE;
    return shown_;
}

BOOL CTrayIcon::ShowBalloon(const std::string& title, const std::string& text) {
    // No record exists before Add or after Remove.
    if (!record_.hWnd) return FALSE;
    record_.uFlags = kBalloonFlags;
    record_.dwInfoFlags = kBalloonNoSoundNoIcon;
    record_.uTimeout = 0;
    CopyText(record_.szInfoTitle, sizeof record_.szInfoTitle, title);
    CopyText(record_.szInfo, sizeof record_.szInfo, text);
    return TrayNotify(NIM_MODIFY, record_);
}

BOOL CTrayIcon::Remove() {
    if (!record_.hWnd) return FALSE;
    BOOL removed = TrayNotify(NIM_DELETE, record_);
    // Clearing hWnd makes later ShowBalloon and Remove calls fail and stops OnShellMessage from
    // adding the icon again.
    record_.hWnd = nullptr;
    shown_ = false;
    return removed;
}

BOOL CTrayIcon::OnShellMessage(UINT message) {
    if (!taskbarCreated_ || message != taskbarCreated_) return FALSE;
    if (record_.hWnd) {
        // The copy uses plain flags, so a balloon shown last is not replayed; record_ keeps its
        // balloon flags.
        NOTIFYICONDATAA again = record_;
        again.uFlags = kPlainFlags;
        shown_ = TrayNotify(NIM_ADD, again) != FALSE;
    }
    // TRUE for the shell's message even when no icon exists, so HandleMessage treats it as
    // handled.
    return TRUE;
}
