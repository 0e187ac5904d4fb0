// Every address or file the program hands to the shell goes through here.
// Tests install an opener that records the request instead.
#pragma once

#include <functional>
#include <string>

// Opens target with the shell's default verb and the show command; true
// when the shell took it.
using ShellOpener = std::function<bool(const std::string& target, int showCommand)>;

// An empty opener restores the shell. Answers the opener that was installed.
ShellOpener SetShellOpener(ShellOpener opener);

// Hands target to the installed opener, or to the shell. An empty target is
// refused.
bool ShellOpenTarget(const std::string& target, int showCommand);

// Starts a program with its argument text through the shell ("open" verb,
// no working folder) and the show command; true when the shell started it.
// It does not wait for the program. Tests install a starter that records
// the request, fails or takes its time instead; it may be called on any
// thread.
using ProgramStarter =
    std::function<bool(const std::string& program, const std::string& arguments, int showCommand)>;

// An empty starter restores the shell. Answers the starter that was installed.
ProgramStarter SetProgramStarter(ProgramStarter starter);

// Hands the program to the installed starter, or to the shell. An empty
// program is refused.
bool ShellStartProgram(const std::string& program, const std::string& arguments, int showCommand);

// True for an address the program may hand to the shell from what the
// platform or a page sent: "http://" or "https://" (any case) followed by a
// host. Paths, file: and UNC addresses and script addresses are not.
bool IsWebAddress(const std::string& address);

// Opens a web address (shown normally); anything else opens nothing and
// answers false.
bool OpenWebAddress(const std::string& address);
