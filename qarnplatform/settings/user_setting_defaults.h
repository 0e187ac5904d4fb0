// The first contents of a user's user_login.ini, written only when the file
// does not exist yet: an existing file is never changed.
#pragma once

#include <string>

// The guest user's name, also the name of the guest's folder.
extern const char kGuestUserName[];

// Makes sure data root\USERS\<user> exists.
void CreateUserFolder(const std::string& user);

// The guest's defaults; called once at start-up.
void PrepareGuestSettings();
// A named user's defaults.
void PrepareUserSettings(const std::string& user);
// The first settings of an account logging in on this machine for the
// first time.
void PrepareLoginSettings(const std::string& user);
