// The data folder of the stand-in: accounts.txt and news.txt describe the
// platform's world, update/ the update server. A missing file leaves that
// part of the demo world in place.
#pragma once

#include <string>

#include "platform_world.h"

namespace standin {

// accounts.txt, one account a line, fields separated by tabs:
//   name  password  state(active|inactive|locked)  id  nickname  points
//   materials  courses  works
// news.txt, one item a line: title <tab> address. Lines starting with '#'
// are comments. Texts are UTF-8.
// Returns false with a reason for a line that cannot be read.
bool LoadWorldFiles(const std::string& folder, PlatformWorld* world, bool* hadAccounts,
                    bool* hadNews, std::string* reason);

}  // namespace standin
