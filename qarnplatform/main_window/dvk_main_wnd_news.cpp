// The main window's news ticker: the label at the bottom left shows one
// item at a time; the list is fetched at start and every ten minutes. The
// label and the news area open addresses through the one shell opener,
// which takes web addresses only.
#include "dvk_main_wnd.h"
#include "interface.h"
#include "main_wnd_ids.h"
#include "window/shell_open.h"

void CDVKMainWnd::InitNewsLabel() {
    newsLabel_.SubclassDlgItem(IDC_MW_NEWS, this);
    newsLabel_.SetFontUnderline(TRUE).SetLink(TRUE, FALSE).SetLinkCursor(nullptr);
    newsLabel_.SetText(WrapText(welcomeText_, 20));
    newsLabel_.SetLinkUrl(CInterface::GetConfigValue("TOVEMAR", "TOVEMAR"));
    newsLabel_.SetTransparent(TRUE).SetTextColor(RGB(205, 214, 220)).SetFontSize(9);
    PlaceNewsLabel(welcomeText_);
}

void CDVKMainWnd::PlaceNewsLabel(const std::string& text) {
    const RECT r = NewsLabelRect(text);
    newsLabel_.MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

void CDVKMainWnd::RequestNews() { SendRequest("Dvk_News", "MSG", std::string()); }

void CDVKMainWnd::OnNewsReply(const std::string& replyText) {
    NewsList list;
    if (!ParseNewsReply(replyText, &list)) return;  // not a news reply: the list stays
    news_ = list;
    StopTimer(TIMER_NEWS_STEP);
    if (news_.empty()) {
        newsLabel_.SetText(WrapText(welcomeText_, 20));
        newsLabel_.SetLinkUrl(CInterface::GetConfigValue("TOVEMAR", "TOVEMAR"));
        PlaceNewsLabel(welcomeText_);
        return;
    }
    ShowNewsItem(0);
    ArmTimer(TIMER_NEWS_STEP, NewsTickerPeriod(news_.size()));
}

void CDVKMainWnd::ShowNewsItem(int index) {
    newsIndex_ = index;
    const tagNewsItem& item = news_[index];
    newsLabel_.SetText(WrapText(item.title, 20));
    newsLabel_.SetLinkUrl(item.address);
    PlaceNewsLabel(item.title);
}

void CDVKMainWnd::StepNews() {
    if (news_.empty()) return;
    const int next = newsIndex_ + 1;
    ShowNewsItem(next >= static_cast<int>(news_.size()) ? 0 : next);
}

void CDVKMainWnd::OpenShownNews() {
    auto item = news_.find(newsIndex_);
    if (item == news_.end() || item->second.address.empty()) return;
    OpenWebAddress(item->second.address);
}
