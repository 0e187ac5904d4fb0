// What the embedded pages tell their containers and the main window: the
// codes of the page messages and the records of the pay and count requests
// (message numbers in private_messages.h).
//   WM_CONTENT_PAGE_EVENT: a content page to its container, wParam a
//     PageEvent code, lParam 0.
//   WM_PAGE_REFRESH_REQUEST: an error page's refresh link, wParam 1.
//   WM_SET_FRAME_TITLE: a detail container to its frame, wParam the title
//     (const char*, valid during the call).
//   WM_MATERIAL_IDS_STATUS_READY: the store's status query to the page,
//     wParam the CMtDlTabArray of the query (valid during the call), lParam
//     the query's number.
//   WM_PAY_POINTS_REQUEST (wParam a PayPointsKind, lParam a
//     tagPayPointsRequest) and WM_USAGE_COUNT (wParam 1, lParam a
//     tagUsageCountRequest): pages to the main window by SendMessage; the
//     answer 0 means go on, any other stops the action.
#pragma once

#include <windows.h>

#include <string>

#include "page_request_records.h"
#include "page_request_registry.h"
#include "private_messages.h"

// The codes of WM_CONTENT_PAGE_EVENT (and of the other page messages).
enum PageEvent {
    kPageNavigateFailed = 0,
    kPageDocumentComplete = 1,
    kPageNavigateStarting = 2,
    kPageNavigateComplete = 3,
};

enum PayPointsKind { kPayForMaterial = 1, kPayForCourse = 2 };


