// The data root comes from %TEMP%, which the calling installer may have set
// to anything. A root that is not a full path would put every removal
// relative to the installer's current folder or drive.
#pragma once

#include <string>

// A full path: a drive ("C:\...") or a share ("\\server\...").
bool IsFullDataRoot(const std::string& root);
