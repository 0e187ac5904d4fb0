// The program's own texts from its string table.
#pragma once

#include <windows.h>

#include <string>

// The text of the string resource ("" when it is missing).
std::string LoadProgramString(UINT stringId);
