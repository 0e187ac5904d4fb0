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

// Texts of the log-in road
#define IDS_ACCOUNT_NAME_UNSAVABLE 183
