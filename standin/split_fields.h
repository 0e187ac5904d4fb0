// Splitting of the stand-in's line and parameter texts.
#pragma once

#include <string>
#include <vector>

namespace standin {

// Every piece between separators, empty ones included: "a,,b" gives three
// pieces and "" gives one empty piece.
std::vector<std::string> SplitFields(const std::string& text, char separator);

}  // namespace standin
