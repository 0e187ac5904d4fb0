// Every private window message of the system, in one place, so that no two
// messages that reach the same window can share a number by accident.
//
// The numbers are fixed: peers outside a program (the installer package that
// answers the updater, the tools that tell the main window about drawing
// programs) send some of them by number. The checks at the end hold for
// each receiving window: every number lies at WM_USER or above (below it
// Windows and the common controls define their own messages) and below the
// registered-message range, and no number repeats. Numbers may repeat across
// different receivers (the updater's 3025 is the main window's 0xBD1).
//
// Header-only and free of text, so the ANSI programs and the UTF-16 updater
// include it alike and link nothing for it.
#pragma once

#include <windows.h>

#include <cstddef>

// --- The main window ---------------------------------------------------------
constexpr UINT WM_TRAY_NOTIFY = 0x464;             // tray icon's mouse events
constexpr UINT WM_INSTALL_NOTICE = 0x465;          // wParam notice code: tray balloon
constexpr UINT WM_SHOW_DOWNLOAD_LIST = 0x4F3;      // posted by the install state dialog
constexpr UINT WM_PROGRAM_INSTALL_CHANGED = 0xBD1; // from outside; wParam 533 or 433
constexpr UINT WM_PROGRAM_UNINSTALLED = 0xBD2;     // from outside; wParam 533 or 433
constexpr UINT WM_DRAWING_PROGRAM_STARTED = 0xDC5; // the main window's own poll
constexpr UINT WM_PAY_POINTS_REQUEST = 0x12C4;     // pages; answer 0 go on, -1 stop
constexpr UINT WM_USAGE_COUNT = 0x12C5;            // pages; answer 0 go on, -1 stop
constexpr UINT WM_DRAWING_PROGRAM_EXITED = 0x13A1; // poll and install manager; wParam program code
constexpr UINT WM_ASK_RELOGIN = WM_APP + 0x173;     // posted to itself after a kick-out: ask to log in again
constexpr UINT WM_HEAD_PICTURE_READY = WM_APP + 0x174; // head picture worker: the picture file is in place
constexpr UINT WM_UPDATER_LAUNCHED = WM_APP + 0x175;   // updater launch worker; wParam the launch's outcome
constexpr UINT WM_FIRST_SHOWN = WM_APP + 0x176;        // posted to itself once painted: the work that can wait

// --- Any window that sends web-service requests ------------------------------
constexpr UINT WM_ASYNC_HTTP_REPLY = 0x0DED;       // request worker, SendMessage

// --- The material store page -------------------------------------------------
constexpr UINT WM_MATERIAL_IDS_STATUS_READY = 0x10E5; // status query worker
constexpr UINT WM_MATERIAL_STATUS_CHANGED = 0x10EE;   // install step; wParam id text, lParam status
constexpr UINT WM_MATERIAL_CANCEL_DOWNLOAD = 0x10EF;  // download list; lParam the row record
constexpr UINT WM_MATERIAL_UNINSTALL = 0x10F0;        // download list; lParam the row record
constexpr UINT WM_MATERIAL_DOWNLOAD_AGAIN = 0x10F1;   // download list; lParam the row record

// --- Store page, download list window, install state dialog ------------------
constexpr UINT WM_MATERIAL_TASK_EVENT = 0x1472;    // both managers; wParam event code

// --- The download list's row container ---------------------------------------
// A row's action button. Its old number (0x3EF) lies among the system's own
// messages, so it has one from the application range.
constexpr UINT WM_DOWNLOAD_ROW_ACTION = WM_APP + 0x3EF;
constexpr UINT WM_DOWNLOAD_ROW_CANCEL = 0x453;     // detail panel -> row -> container
constexpr UINT WM_DOWNLOAD_ROW_SELECT = 0x40A;     // a pressed row; lParam points at its window handle

// --- Page containers and their frames ----------------------------------------
constexpr UINT WM_SET_FRAME_TITLE = 0xFB9;         // detail container -> title window
constexpr UINT WM_PAGE_REFRESH_REQUEST = 0x165E;   // error page -> container
constexpr UINT WM_CONTENT_PAGE_EVENT = 0x185A;
constexpr UINT WM_ERROR_PAGE_EVENT = 0x185B;
constexpr UINT WM_LOADING_PAGE_EVENT = 0x185C;
constexpr UINT WM_PAGE_CHANGED = WM_USER + 999;    // page bar -> notify window or parent

// --- The program's own controls and popups (each to itself) ------------------
constexpr UINT WM_DIBRADIO_UNCHECK = WM_USER + 0x100; // to the other members of a group
constexpr UINT WM_REFRESH_NEVER_NOTICE = WM_USER + 102; // exit dialog
constexpr UINT WM_NEWS_PART_CLICKED = WM_APP + 0x6A;  // news popup; wParam part index

// --- The settings dialog (each to itself) ------------------------------------
constexpr UINT WM_USERSET_REFRESH = WM_USER + 102;          // repaints a strip of the picture
constexpr UINT WM_USERSET_REMEMBER_CHANGED = WM_USER + 103; // wParam the remember box's state

// --- The updater's dialog ----------------------------------------------------
// Its download thread, when a batch ends: wParam the result code, lParam the batch.
constexpr UINT WM_UPDATE_DOWNLOAD_DONE = WM_USER + 1000; // 2024
// The installer package it ran (by number): wParam 1 installed, else failed.
constexpr UINT WM_PACKAGE_INSTALLED = WM_USER + 2001;    // 3025

namespace private_messages {

constexpr UINT kFirstRegistered = 0xC000;

// TRUE when every number is private (WM_USER up to the registered range)
// and none repeats.
template <size_t N>
constexpr bool AllPrivateAndDistinct(const UINT (&numbers)[N]) {
    for (size_t i = 0; i < N; ++i) {
        if (numbers[i] < WM_USER || numbers[i] >= kFirstRegistered) return false;
        for (size_t j = i + 1; j < N; ++j) {
            if (numbers[i] == numbers[j]) return false;
        }
    }
    return true;
}

// What each window can receive. A window that plays two roles (the store
// page also sends requests and holds page containers) is listed with all
// of them.
constexpr UINT kMainWindow[] = {
    WM_TRAY_NOTIFY, WM_INSTALL_NOTICE, WM_SHOW_DOWNLOAD_LIST, WM_PROGRAM_INSTALL_CHANGED,
    WM_PROGRAM_UNINSTALLED, WM_DRAWING_PROGRAM_STARTED, WM_PAY_POINTS_REQUEST, WM_USAGE_COUNT,
    WM_DRAWING_PROGRAM_EXITED, WM_ASYNC_HTTP_REPLY, WM_PAGE_CHANGED, WM_ASK_RELOGIN,
    WM_HEAD_PICTURE_READY, WM_UPDATER_LAUNCHED, WM_FIRST_SHOWN};
constexpr UINT kStorePage[] = {
    WM_ASYNC_HTTP_REPLY, WM_MATERIAL_IDS_STATUS_READY, WM_MATERIAL_STATUS_CHANGED,
    WM_MATERIAL_CANCEL_DOWNLOAD, WM_MATERIAL_UNINSTALL, WM_MATERIAL_DOWNLOAD_AGAIN,
    WM_MATERIAL_TASK_EVENT, WM_SET_FRAME_TITLE, WM_PAGE_REFRESH_REQUEST, WM_CONTENT_PAGE_EVENT,
    WM_ERROR_PAGE_EVENT, WM_LOADING_PAGE_EVENT, WM_PAGE_CHANGED};
constexpr UINT kDownloadList[] = {
    WM_MATERIAL_TASK_EVENT, WM_DOWNLOAD_ROW_ACTION, WM_DOWNLOAD_ROW_CANCEL, WM_DOWNLOAD_ROW_SELECT,
    WM_PAGE_CHANGED, WM_ASYNC_HTTP_REPLY};
constexpr UINT kInstallStateDialog[] = {WM_MATERIAL_TASK_EVENT};
constexpr UINT kControlsAndPopups[] = {WM_DIBRADIO_UNCHECK, WM_REFRESH_NEVER_NOTICE, WM_NEWS_PART_CLICKED,
                                       WM_SET_FRAME_TITLE};
constexpr UINT kSettingsDialog[] = {WM_USERSET_REFRESH, WM_USERSET_REMEMBER_CHANGED, WM_DIBRADIO_UNCHECK};
constexpr UINT kUpdaterDialog[] = {WM_UPDATE_DOWNLOAD_DONE, WM_PACKAGE_INSTALLED};

static_assert(AllPrivateAndDistinct(kMainWindow), "main window: a message number is not private or repeats");
static_assert(AllPrivateAndDistinct(kStorePage), "store page: a message number is not private or repeats");
static_assert(AllPrivateAndDistinct(kDownloadList), "download list: a message number is not private or repeats");
static_assert(AllPrivateAndDistinct(kInstallStateDialog), "install state dialog: a message number is not private");
static_assert(AllPrivateAndDistinct(kControlsAndPopups), "controls: a message number is not private or repeats");
static_assert(AllPrivateAndDistinct(kSettingsDialog), "settings dialog: a message number is not private or repeats");
static_assert(AllPrivateAndDistinct(kUpdaterDialog), "updater: a message number is not private or repeats");

}  // namespace private_messages
