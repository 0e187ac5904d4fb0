// Rules for the names that become folders and list entries: an account's
// name names its folder under USERS and its entry in userslist.ini.
// The names are ANSI texts; they are checked character by character, so a
// GBK trail byte that happens to be "\" or ";" is part of its character.
#pragma once

#include <string>

// The name, taken as it stands, is one folder: not empty, no separator or
// wildcard, and no trailing dot or blank (the system would drop them, and
// "." or ".." would climb out of the parent folder).
bool IsPlainFolderName(const std::string& name);

// The name can be an account of this machine: a plain folder name that is
// also one entry of the account list (no ";"), holds no control character,
// is no device name (CON, NUL, COM1, ... with or without an extension) and
// is not the guest's name.
bool IsSavableAccountName(const std::string& name);
