// Names that Windows opens as a device in every folder: CON, PRN, AUX, NUL,
// CONIN$, CONOUT$, COM1 to COM9 and LPT1 to LPT9, in any case, with or
// without an extension, with blanks before the extension. Such a name never
// names a file, so anything that makes a file or folder from outside text
// refuses it before it opens anything (an open can reach the device and
// block for ever).
//
// One rule for both kinds of text: the ANSI programs pass their code-page
// text (only ASCII letters decide, so a GBK trail byte never matches), the
// UTF-16 ones their wide text.
#pragma once

#include <string>

// name is one part of a path (no separators).
bool IsDeviceName(const std::string& name);
bool IsDeviceName(const std::wstring& name);
