// Opening a document or an address with the shell ("Open", shown
// normally). Tests cannot see what the shell opens, so the opener is
// replaceable: SetShellOpener returns the opener it replaces, and null puts
// back the shell's.
#pragma once

#include <string>

using ShellOpener = bool (*)(const std::string& target);
ShellOpener SetShellOpener(ShellOpener opener);

// Opens the target; true when the shell (or the replacing opener) took it.
bool OpenWithShell(const std::string& target);

// "http://" or "https://" followed by something, without regard to case.
bool IsWebAddress(const std::string& link);

// Opens the link only when it is a web address: a link that came from
// elsewhere must not name a program or a file to start. False otherwise.
bool OpenWebAddress(const std::string& link);
