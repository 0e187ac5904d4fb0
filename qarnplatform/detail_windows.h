// The material and tutorial detail windows: a bordered frame of 892 x 568
// pixels, centred, whose inside is a page container with the detail page,
// the common error page and the common loading page. The container sends the
// page's title to the frame, which shows it in its band.
#pragma once

#include <functional>
#include <string>

#include "ul_border_dlg.h"
#include "ul_web_ct_dlg.h"

constexpr int kDetailFrameWidth = 892;
constexpr int kDetailFrameHeight = 568;

// Content pages: their window text follows the document's title.
class CMtDetailNagWebDlg : public CUlNagWebDlg {
public:
    explicit CMtDetailNagWebDlg(HWND parent);
};

class CCrDetailNagWebDlg : public CUlNagWebDlg {
public:
    explicit CCrDetailNagWebDlg(HWND parent);
};

// The containers. alwaysSendTitle: the tutorial container sends an empty
// title too, the material container only a non-empty one.
class CDetailContainerDlg : public CUlWebCtDlg {
public:
    void SetUrl(const std::string& url) { url_ = url; }
    const std::string& GetUrl() const { return url_; }
    void SetTitleWnd(HWND window) { titleWnd_ = window; }

protected:
    CDetailContainerDlg(UINT templateId, HWND parent, bool alwaysSendTitle);
    void OnContentNavigated() override;

    std::string url_;
    HWND titleWnd_ = nullptr;

private:
    bool alwaysSendTitle_;
};

class CMaterialDetailDlg : public CDetailContainerDlg {
public:
    explicit CMaterialDetailDlg(HWND parent);

protected:
    void CreateContentPage() override;
};

class CCourseDetailDlg : public CDetailContainerDlg {
public:
    explicit CCourseDetailDlg(HWND parent);

protected:
    void CreateContentPage() override;
};

// The frames. The opener sets the address and runs the frame modally; the
// close button ends it with IDOK.
class CMtDetailMainDlg : public CUlBorderDlg {
public:
    explicit CMtDetailMainDlg(HWND parent = nullptr);
    void SetUrl(const std::string& url) { url_ = url; }

protected:
    BOOL CreateContentPage() override;

private:
    std::string url_;
};

class CCourseDetailMainDlg : public CUlBorderDlg {
public:
    explicit CCourseDetailMainDlg(HWND parent = nullptr);
    void SetUrl(const std::string& url) { url_ = url; }

protected:
    BOOL CreateContentPage() override;

private:
    std::string url_;
};

enum DetailKind { kMaterialDetail, kCourseDetail };

// Where the pages open a detail window. The default shows the frame of the
// kind modally; tests put a recorder in its place. Returns the previous
// opener (empty: the default).
using DetailWindowOpener = std::function<void(DetailKind kind, const std::string& url)>;
DetailWindowOpener SetDetailWindowOpener(DetailWindowOpener opener);
void OpenDetailWindow(DetailKind kind, const std::string& url);

// The text of box 182, "无法显示该页面！", shown for a detail address that is
// empty or not one of the platform's.
std::string PageCannotShowText();
// Box 182 when the address cannot be shown; TRUE when it can.
BOOL CheckDetailAddress(const std::string& url);
