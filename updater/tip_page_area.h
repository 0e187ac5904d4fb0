// The area of the update dialog that shows the update server's tip page
// ("/client/updatetip/"). A page host can be put in; without one (no HTML
// engine) the area shows a short text of its own, and the dialog's buttons
// work either way.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

class ITipPageHost {
public:
    virtual ~ITipPageHost() = default;
    // Creates the page window as a child of parent in the rectangle; false
    // when no page can be shown.
    virtual bool Create(HWND parent, const RECT& area) = 0;
    virtual void Navigate(const std::wstring& url) = 0;
};

class CUTipPageArea {
public:
    CUTipPageArea() = default;
    ~CUTipPageArea();
    CUTipPageArea(const CUTipPageArea&) = delete;
    CUTipPageArea& operator=(const CUTipPageArea&) = delete;

    void SetHost(std::unique_ptr<ITipPageHost> host) { host_ = std::move(host); }
    bool Create(HWND parent, const RECT& area);
    void Navigate(const std::wstring& url);
    HWND Window() const { return window_; }
    bool ShowsPage() const { return hostShown_; }

    // "http://host[:port]/client/updatetip/" of the version list's address;
    // empty when it has no host.
    static std::wstring TipPageUrl(const std::wstring& listUrl);

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Paint(HDC dc, const RECT& client);

    HWND window_ = nullptr;
    HFONT font_ = nullptr;
    std::unique_ptr<ITipPageHost> host_;
    bool hostShown_ = false;
    std::wstring url_;
};
