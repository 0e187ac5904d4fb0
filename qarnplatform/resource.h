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

// Log-in dialog
#define IDD_LOGIN_FRAME 412
#define IDR_PNG_LOGIN 410
#define IDD_LOGIN 291
#define IDB_LOGIN_BACKGROUND 292
#define IDB_LOGIN_DROP_BUTTON 297
#define IDR_PNG_REGISTER 351
#define IDR_PNG_REGISTER_HOVER 350
#define IDR_PNG_FORGOT 349
#define IDR_PNG_FORGOT_HOVER 348
#define IDB_LOGIN_BUTTON_HOVER 139
#define IDB_LOGIN_BUTTON 140
#define IDB_GUEST_HOVER 396
#define IDB_GUEST 395
#define IDB_MINIMIZE_HOVER 135
#define IDB_MINIMIZE 304
#define IDR_GIF_LOGIN_BUSY 190
#define IDR_PNG_LOGIN_TIP 417
#define IDC_LOGIN_FORGOT 1004
#define IDC_LOGIN_REGISTER 1007
#define IDC_LOGIN_PASSWORD 1009
#define IDC_LOGIN_ACCOUNT 1010
#define IDC_LOGIN_AUTO 1052
#define IDC_LOGIN_BUTTON 1064
#define IDC_LOGIN_GUEST_OTHER 1065
#define IDC_LOGIN_CLOSE 1066
#define IDC_LOGIN_MINIMIZE 1067
#define IDC_LOGIN_BUSY 1068
#define IDC_LOGIN_GUEST 1076
#define IDS_ACCOUNT_PLACEHOLDER 106
#define IDS_PASSWORD_PLACEHOLDER 107
#define IDS_ACCOUNT_EMPTY 108
#define IDS_ACCOUNT_TOO_LONG 109
#define IDS_PASSWORD_EMPTY 111
#define IDS_PASSWORD_TOO_LONG 112
#define IDS_NETWORK_FAILURE 113
#define IDS_NO_SUCH_ACCOUNT 115
#define IDS_WRONG_PASSWORD 116
#define IDS_NOT_ACTIVATED 118
#define IDS_LOGIN_TITLE 147
#define IDS_ACCOUNT_LOCKED 181
