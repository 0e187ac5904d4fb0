// The stores that bind saved state to this machine or to one installation
// of a drawing program: a user's session token and the machine marker in
// USERS\<account>\user_login.ini, both enciphered under a key that only
// this machine produces (the serial number of drive C:), and FlagFile.dat
// in a drawing program's settings folder.
#pragma once

#include <windows.h>

#include <string>

class CTokenMgr {
public:
    virtual ~CTokenMgr() = default;

    // The stored token of the account; "" when none is stored or it does
    // not decipher under this machine's key.
    static std::string LoadToken(const std::string& account);
    // Stores the token for the account, of any length. TRUE when written.
    static BOOL SaveToken(const std::string& token, const std::string& account);
    // Whether the token deciphers back unchanged under this machine's key
    // (a token ending in the cipher's padding byte does not); nothing is
    // written.
    static BOOL CanKeepToken(const std::string& token);

    // The machine marker of the account's settings: written at every
    // log-in, checked before an automatic log-in. The check passes only for
    // a marker written on this machine.
    static BOOL SaveMachineMarker(const std::string& account);
    static BOOL CheckMachineMarker(const std::string& account);

    // The machine-bound key text: "%u" of drive C:'s serial number. Built
    // whenever it is needed, never stored. As a DES key only its first 8
    // bytes count, filled up with zero bytes.
    static std::string MachineKeyText();
};

// data root\USERS\<account> and its user_login.ini; "" for an account name
// that is empty or no single folder.
std::string GetAccountFolder(const std::string& account);
std::string GetAccountIniPath(const std::string& account);

// <settings folder of the drawing program>\FlagFile.dat for 533 or 433;
// FALSE when the settings folder cannot be determined.
BOOL GetFlagFilePath(int programCode, std::string* path);
BOOL FlagFileExists(int programCode);
// TRUE when the flag file exists afterwards; the settings folder itself is
// never created.
BOOL CreateFlagFile(int programCode);
