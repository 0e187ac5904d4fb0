/*
 * Default row: status not-installed, zero date, ".mt" extension, placeholder texts.
 */
#include "mt_dl_tab_struct.h"

CMtDlTabStruct::CMtDlTabStruct()
    : mtName_("未知"), thumb_("未知"), date_("0000-00-00"), status_(kMtStatusNotInstalled), name_("未知"),
      extension_(".mt") {}
