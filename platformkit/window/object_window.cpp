/*
 * Registers a window class on first use, then creates a window of that class and attaches it to a
 * CWnd object. If attaching fails, the new window is destroyed again.
 */
#include "window/object_window.h"

namespace {

// A class that is already there (from an earlier window) is what we asked
// for.
bool EnsureClass(const char* name, HBRUSH background) {
    WNDCLASSA existing = {};
    // An existing class is reused as it is, so a later call with the same name but a different
    // background brush keeps the first brush.
    if (::GetClassInfoA(ResourceModule(), name, &existing)) return true;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = ResourceModule();
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.hIcon = ::LoadIcon(nullptr, IDI_APPLICATION);
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    // A class registered between the lookup above and this call still counts as success.
    return ::RegisterClassA(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

HWND CreateObjectWindow(CWnd* object, const char* className, HBRUSH background, DWORD exStyle, const char* title,
                        DWORD style, const RECT& rect, HWND parent) {
    if (!object || !EnsureClass(className, background)) return nullptr;
    HWND hwnd = ::CreateWindowExA(exStyle, className, title, style, rect.left, rect.top, rect.right - rect.left,
                                  rect.bottom - rect.top, parent, nullptr, ResourceModule(), nullptr);
    if (hwnd && !object->SubclassWindow(hwnd)) {
        ::DestroyWindow(hwnd);
        return nullptr;
    }
    return hwnd;
}
