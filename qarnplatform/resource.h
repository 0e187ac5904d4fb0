// Resource ids of the main program's dialogs, skins and images.
#pragma once

// Message box
#define IDR_PNG_MESSAGEBOX 412
#define IDD_MESSAGEBOX_FRAME 413
#define IDD_MESSAGEBOX 385
#define IDB_MESSAGEBOX_BACKGROUND 192
#define IDC_MESSAGEBOX_TEXT 1086
#define IDC_MESSAGEBOX_RETRY 1085
#define IDC_MESSAGEBOX_CLOSE 1108

// Exit dialog
#define IDR_PNG_EXIT 413
#define IDD_EXIT_FRAME 414
#define IDD_EXIT 250
#define IDB_EXIT_BACKGROUND 254
#define IDC_EXIT_CLOSE 1007
#define IDC_EXIT_NEVER_NOTICE 1040
#define IDC_EXIT_QUESTION 1041
#define IDC_EXIT_MINIMIZE 1042
#define IDC_EXIT_QUIT 1043

// Hidden button of every empty frame template; its command does nothing.
#define IDC_FRAME_PLACEHOLDER 1094

// Push button images (70 x 24), normal and under the mouse
#define IDB_OK_NORMAL 195
#define IDB_OK_HOVER 196
#define IDB_CANCEL_NORMAL 193
#define IDB_CANCEL_HOVER 194
#define IDB_RETRY_NORMAL 197
#define IDB_RETRY_HOVER 198
// Close button of the title strips (27 x 22)
#define IDB_CLOSE_NORMAL 251
#define IDB_CLOSE_HOVER 134

// Image radio button glyph strip (two rows of six 11 x 11 glyphs)
#define IDB_RADIO_STRIP 285
// Image check box (15 x 15)
#define IDB_CHECK_HOVER_CHECKED 281
#define IDB_CHECK_CHECKED 282
#define IDB_CHECK_HOVER_UNCHECKED 283
#define IDB_CHECK_UNCHECKED 284
#define IDB_CHECK_CHECKED_ALT 346
#define IDB_CHECK_UNCHECKED_ALT 347

// Main program (Dravik.exe): its icons, the main window's frame and content,
// and the titles start-up looks for.
#define IDI_DRAVIK 128
#define IDI_MTD_PACKAGE 129           // the shell's icon of ".mtd" files (the program's second icon)
#define IDD_MAINWND_FRAME 411
#define IDR_PNG_MAINWND 409           // 928 x 600
#define IDD_MAINWND 132
#define IDC_MAINWND_PLACEHOLDER 1095  // the placeholder content's text
#define IDS_MAINWND_TITLE 103         // "DVKMainWnd": the running copy's findable title
#define IDS_BRAND_NAME 119            // "Kestrin"
#define IDS_LOGIN_TITLE 147           // "DVKLogin"
// Texts of the log-in road
#define IDS_ACCOUNT_NAME_UNSAVABLE 183

// Tray icon, tray menu, exit, settings dialog and the pages' requests to the
// main window: texts, icons and the settings dialog's templates and images.
#define IDS_TRAY_SHOW_MAIN 120
#define IDS_TRAY_VISIT_PLATFORM 121
#define IDS_TRAY_START_PENRIK 122
#define IDS_TRAY_START_PENRIK_MISSING 123
#define IDS_TRAY_START_SABLO 124
#define IDS_TRAY_START_SABLO_MISSING 125
#define IDS_TRAY_SETTINGS 126
#define IDS_TRAY_SWITCH_USER 127
#define IDS_TRAY_EXIT_AND_CLEAR 128
#define IDS_TRAY_EXIT 129
#define IDS_CLEAR_QUESTION 130
#define IDS_NOTICE_DOWNLOAD_FAILED 131
#define IDS_SETTING_DONE 132
#define IDS_NOTICE_TITLE 136
#define IDS_NOTICE_INSTALLED 137
#define IDS_NOTICE_UNINSTALLED 138
#define IDS_NOTICE_UNKNOWN_ERROR 141
#define IDS_NOTICE_PROGRAM_MISSING 142
#define IDS_NOTICE_ALREADY_INSTALLED 143
#define IDS_NOTICE_INSTALL_FAILED 144
#define IDS_NOTICE_INITIALISE_FIRST 145
#define IDS_SETTING_FAILED 152
#define IDS_GUEST_NAME 153
#define IDS_VERSION_LABEL 161
#define IDS_LOGIN_FIRST 165
#define IDS_PAY_MATERIAL_QUESTION 166
#define IDS_CLEAR_DONE 167
#define IDS_GUEST_NOTHING_TO_CLEAR 168
#define IDS_TRAY_LOGIN 171
#define IDS_PAY_COURSE_QUESTION 175
#define IDS_NETWORK_FAULT 180
#define IDS_POINTS_TOO_FEW 404
#define IDS_POINTS_PAYMENT_FAILED 405
#define IDI_SABLO 203
#define IDI_SABLO_MISSING 204
#define IDI_PENRIK 205
#define IDI_PENRIK_MISSING 206
// Settings dialog
#define IDD_USERSET 239
#define IDD_USERSET_FRAME 416
#define IDR_PNG_USERSET 414
#define IDB_USERSET_BACKGROUND 249
#define IDB_USERSET_CANCEL_NORMAL 417
#define IDB_USERSET_CANCEL_HOVER 418
#define IDB_USERSET_OK_NORMAL 419
#define IDB_USERSET_OK_HOVER 420
#define IDB_USERSET_APPLY_NORMAL 421
#define IDB_USERSET_APPLY_HOVER 422
#define IDC_USERSET_CLOSE 1004
#define IDC_USERSET_APPLY 1007
#define IDC_USERSET_EXIT_MINIMIZE 1029
#define IDC_USERSET_EXIT_QUIT 1030
#define IDC_USERSET_UPDATE_NEVER 1032
#define IDC_USERSET_AUTO_OPEN 1033
#define IDC_USERSET_UPDATE_AUTO 1034
#define IDC_USERSET_UPDATE_NOTIFY 1035
#define IDC_USERSET_SYSTEM_GROUP 1046
#define IDC_USERSET_UPDATE_GROUP 1047
#define IDC_USERSET_EXIT_GROUP 1048
#define IDC_USERSET_AUTO_LOGIN 1052
#define IDC_USERSET_REMEMBER 1069
#define IDC_USERSET_CLEAR_RECORDS 1070
#define IDC_USERSET_EXIT_LABEL 1095
