// Resource ids of the news popup and the connection-failed dialog.
#pragma once

// The program's icon
#define IDI_PROGRAM 130

// Connection-failed dialog: template, background, picture
#define IDD_CONNECT_FAIL 237
#define IDB_CONNECT_FAIL_BACKGROUND 144
#define IDB_CONNECT_FAIL_PICTURE 238

// The news popup's skin is found by name; this is the program's own.
#define NEWS_SKIN_NAME "NEWS_SKIN"
