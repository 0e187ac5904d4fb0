// The start-up tests write HKCU\Software\Velmora (fake drawing programs) and
// the ".mtd" association: both in private roots of this program's own. The
// classes root's key lies in the real HKEY_CURRENT_USER, so it is made first.
#include "private_classes_root.h"
#include "private_current_user.h"

PrivateClassesRoot g_privateClassesRoot("startup");
testing_support::PrivateCurrentUser g_privateCurrentUser("startup");
