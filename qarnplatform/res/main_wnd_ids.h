// Resource, control, timer and string ids of the main window (template
// IDD_MAINWND): the numbers its skin painting, hot boxes and texts use.
#pragma once

// Skin and pictures painted on the canvas (BITMAP resources)
#define IDB_MAINWND_SKIN 144             // 908 x 580
#define IDB_TAB_MATERIAL_NORMAL 149      // page tabs, 100 x 80
#define IDB_TAB_MATERIAL_HOVER 150
#define IDB_TAB_MATERIAL_SELECTED 151
#define IDB_TAB_COURSE_NORMAL 152
#define IDB_TAB_COURSE_HOVER 153
#define IDB_TAB_COURSE_SELECTED 154
#define IDB_LOGIN_WAIT_HOVER 207         // 70 x 24
#define IDB_LOGIN_WAIT 208
#define IDB_SWITCH_USER_HOVER 209        // 20 x 20
#define IDB_SWITCH_USER 210
#define IDB_SABLO_INSTALLED 211          // drawing programs, 60 x 60
#define IDB_SABLO_INSTALLED_HOVER 212
#define IDB_SABLO_MISSING 213
#define IDB_SABLO_MISSING_HOVER 214
#define IDB_PENRIK_INSTALLED 215
#define IDB_PENRIK_INSTALLED_HOVER 216
#define IDB_PENRIK_MISSING 217
#define IDB_PENRIK_MISSING_HOVER 218
#define IDB_MW_LOGIN 397             // 110 x 38
#define IDB_MW_LOGIN_HOVER 399
// Title-strip buttons (27 x 22); close and hide use the shared close and
// minimise images.
#define IDB_SETTINGS_NORMAL 146
#define IDB_SETTINGS_HOVER 253
#define IDB_DOWNLOAD_LIST_NORMAL 403
#define IDB_DOWNLOAD_LIST_HOVER 404

// Count buttons ("PNG" resources, 20 x 20): normal, hover, pressed, disabled
#define IDR_PNG_POINTS 311
#define IDR_PNG_POINTS_HOVER 312
#define IDR_PNG_POINTS_PRESSED 313
#define IDR_PNG_COURSES 315
#define IDR_PNG_COURSES_HOVER 316
#define IDR_PNG_COURSES_PRESSED 317
#define IDR_PNG_MATERIALS 319
#define IDR_PNG_MATERIALS_HOVER 320
#define IDR_PNG_MATERIALS_PRESSED 321
#define IDR_PNG_WORKS 323
#define IDR_PNG_WORKS_HOVER 324
#define IDR_PNG_WORKS_PRESSED 325
#define IDR_PNG_WORKS_DISABLED 381
#define IDR_PNG_MATERIALS_DISABLED 382
#define IDR_PNG_COURSES_DISABLED 383
#define IDR_PNG_POINTS_DISABLED 384
// Default head picture ("JPG", 60 x 60)
#define IDR_JPG_DEFAULT_HEAD 406

// Controls of the template
#define IDC_MW_SETTINGS 1004
#define IDC_MW_OK_HIDDEN 1007
#define IDC_MW_HIDE 1044
#define IDC_MW_CLOSE 1045
#define IDC_MW_NEWS 1058
#define IDC_MW_MATERIALS 1059
#define IDC_MW_COURSES 1060
#define IDC_MW_WORKS 1061
#define IDC_MW_POINTS 1062
#define IDC_MW_POINTS_CAPTION 1063
#define IDC_MW_POINTS_ICON 1071
#define IDC_MW_WORKS_ICON 1072
#define IDC_MW_MATERIALS_ICON 1073
#define IDC_MW_COURSES_ICON 1074
#define IDC_MW_VERSION 1077
#define IDC_MW_NICKNAME 1092
#define IDC_MW_DOWNLOAD_LIST 1093
#define IDC_MW_HEAD 403

// Texts
#define IDS_PROGRAM_RUNNING 104          // "该程序已启动！"
#define IDS_SWITCH_USER_QUESTION 135
#define IDS_PENRIK_DAMAGED 148
#define IDS_SABLO_DAMAGED 149
#define IDS_PENRIK_MISSING 150
#define IDS_SABLO_MISSING 151
#define IDS_GUEST_NAME 153               // "游客"
#define IDS_INFO_UPDATING 154
#define IDS_TIP_VALUE_FORMAT 155
#define IDS_TIP_POINTS 156
#define IDS_TIP_WORKS 157
#define IDS_TIP_MATERIALS 158
#define IDS_TIP_COURSES 159
#define IDS_PENRIK_NAME 162
#define IDS_SABLO_NAME 163
#define IDS_WELCOME 170
#define IDS_TIP_NICKNAME 172
#define IDS_ACCOUNT_ABNORMAL 173
