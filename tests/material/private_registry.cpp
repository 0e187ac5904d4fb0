// The fake drawing-program installs write and delete HKCU\Software\Velmora;
// they do so in a private HKEY_CURRENT_USER of this program's own.
#include "private_current_user.h"

testing_support::PrivateCurrentUser g_privateCurrentUser("material");
