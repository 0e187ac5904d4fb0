// Texts of the updater and autostart hand-offs (string-table ids beside
// them), in the ANSI code page.
#pragma once

extern const char kTextVersionFormat[];      // 161 "版本：%s"
extern const char kTextFilesMissing[];       // 174
extern const char kTextPipeCreateFailed[];   // 177
extern const char kTextUpdaterStartFailed[]; // 179
extern const char kTextUpdateFailed[];       // shown in the version label
