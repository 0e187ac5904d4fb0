// Resource ids of the embedded pages, their containers, the detail frames
// and their pictures (res/pages.rc).
#pragma once

// HTML resources (type 23): what a page shows before it is navigated.
#define IDR_HTML_ERROR_PAGE 287
#define IDR_HTML_LOADING_PAGE 342
#define IDR_HTML_MATERIAL_PAGE 111
#define IDR_HTML_MATERIAL_DETAIL_PAGE 226
#define IDR_HTML_COURSE_DETAIL_PAGE 241

// Pictures of the error and loading pages.
#define IDR_PNG_PAGE_ERROR 394
#define IDR_GIF_PAGE_LOADING 343
#define IDB_PAGE_REFRESH 288
#define IDB_PAGE_REFRESH_HOVER 289
// The skin whose edges the bordered frame paints.
#define IDB_BORDER_FRAME_SKIN 279
// Close button of the frames: IDB_CLOSE_HOVER 134 and IDB_CLOSE_NORMAL 251
// of resource.h. The borderless frame's maximise button, while the frame
// is not maximised and while it is.
#define IDB_FRAME_MAX_HOVER 388
#define IDB_FRAME_MAX_NORMAL 387
#define IDB_FRAME_RESTORE_HOVER 386
#define IDB_FRAME_RESTORE_NORMAL 385

// Dialog templates: pages (child, 316 x 183 dialog units, hidden).
#define IDD_MATERIAL_NAG_PAGE 255
#define IDD_MATERIAL_ERR_PAGE 256
#define IDD_COURSE_ERR_PAGE 258
#define IDD_COURSE_NAG_PAGE 259
#define IDD_WEB_PROGRESS_PAGE 270
#define IDD_MT_DETAIL_NAG_PAGE 272
#define IDD_COMMON_ERR_PAGE 273
#define IDD_COMMON_PROCESS_PAGE 274
#define IDD_CR_DETAIL_NAG_PAGE 276
// Containers (child, 316 x 183 dialog units).
#define IDD_MATERIAL_WEB_CONTAINER 257
#define IDD_COURSE_WEB_CONTAINER 260
#define IDD_MATERIAL_DETAIL_CONTAINER 271
#define IDD_COURSE_DETAIL_CONTAINER 275
// Detail frames (popup, 409 x 306 dialog units).
#define IDD_MT_DETAIL_FRAME 278
#define IDD_CR_DETAIL_FRAME 280

// Controls the frames and plain pages create.
#define IDC_BORDER_CLOSE 1061
#define IDC_BORDER_MAXIMIZE 1062
#define IDC_BORDER_THIRD 1063
#define IDC_BORDER_TITLE 1064
#define IDC_PAGE_REFRESH 1065
