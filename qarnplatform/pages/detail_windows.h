// The material and tutorial detail windows: a bordered frame of 892 x 568
// pixels, centred, whose inside is a page container with the detail page,
// the common error page and the common loading page. The container sends the
// page's title to the frame, which shows it in its band.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ul_border_dlg.h"
#include "ul_web_ct_dlg.h"

constexpr int kDetailFrameWidth = 892;
constexpr int kDetailFrameHeight = 568;

// Content pages: their window text follows the document's title. The
// tutorial's has the OK and Cancel click map, the material's none.
class CMtDetailNagWebDlg : public CUlNagWebDlg {
public:
    explicit CMtDetailNagWebDlg(HWND parent);
};

class CCrDetailNagWebDlg : public CUlNagWebDlg {
public:
    explicit CCrDetailNagWebDlg(HWND parent);

protected:
    std::vector<ClickEntry> GetClickMap() override { return OkCancelClickMap(); }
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
    // The detail page of the kind, a child of the container.
    virtual std::unique_ptr<CUlNagWebDlg> MakePage() = 0;
    // The page gets the container's address.
    void CreateContentPage() override;
    void OnContentNavigated() override;

private:
    std::string url_;
    HWND titleWnd_ = nullptr;
    bool alwaysSendTitle_;
};

class CMaterialDetailDlg : public CDetailContainerDlg {
public:
    explicit CMaterialDetailDlg(HWND parent);

protected:
    std::unique_ptr<CUlNagWebDlg> MakePage() override;
};

class CCourseDetailDlg : public CDetailContainerDlg {
public:
    explicit CCourseDetailDlg(HWND parent);

protected:
    std::unique_ptr<CUlNagWebDlg> MakePage() override;
};

// The frames: 892 x 568 pixels, a detail container of the frame's address
// inside, titled through the frame. The opener sets the address and runs
// the frame modally; the close button ends it with IDOK.
class CDetailFrameDlg : public CUlBorderDlg {
public:
    void SetUrl(const std::string& url) { url_ = url; }

protected:
    CDetailFrameDlg(UINT templateId, HWND parent);
    // The container of the kind, a child of the frame.
    virtual std::unique_ptr<CDetailContainerDlg> MakeContainer() = 0;
    BOOL CreateContentPage() override;

private:
    std::string url_;
};

class CMtDetailMainDlg : public CDetailFrameDlg {
public:
    explicit CMtDetailMainDlg(HWND parent = nullptr);

protected:
    std::unique_ptr<CDetailContainerDlg> MakeContainer() override;
};

class CCourseDetailMainDlg : public CDetailFrameDlg {
public:
    explicit CCourseDetailMainDlg(HWND parent = nullptr);

protected:
    std::unique_ptr<CDetailContainerDlg> MakeContainer() override;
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
