// The records the pages hand the main window with WM_PAY_POINTS_REQUEST and
// WM_USAGE_COUNT. Any process can send these numbers with any lParam, so a
// page registers its record for the call and the main window reads only a
// record registered by a page of its own thread.
#pragma once

#include <windows.h>

#include <string>

enum class PageRecordKind { kPayPoints, kUsageCount };

// A page's record registered for one call on this thread. Pages send
// through SendPageRequest, which registers the record for the call.
class CPageRequestRegistration {
public:
    CPageRequestRegistration(const void* record, PageRecordKind kind);
    ~CPageRequestRegistration();
    CPageRequestRegistration(const CPageRequestRegistration&) = delete;
    CPageRequestRegistration& operator=(const CPageRequestRegistration&) = delete;

private:
    const void* record_;
    PageRecordKind kind_;
};

// SendMessage of WM_PAY_POINTS_REQUEST (kPayPoints) or WM_USAGE_COUNT
// (kUsageCount) with the record registered: 0 go on, -1 stop.
LRESULT SendPageRequest(HWND mainWindow, UINT message, WPARAM kind, const void* record, PageRecordKind recordKind);

// A points payment of an item ("material" or "course"): the record made
// from the page's texts and sent as above with the page's code.
LRESULT SendPayPointsRequest(HWND mainWindow, WPARAM code, const char* kind, const std::string& id,
                             const std::string& points);

// The record behind lParam when a page of this thread registered it with
// that kind and the message was not sent from another thread or process;
// null otherwise.
const void* RegisteredPageRecord(LPARAM lParam, PageRecordKind kind);
