/*
 * Splits text at each separator, keeping empty pieces, by searching from just past the previous
 * separator until none is found.
 */
#include "split_fields.h"

namespace standin {

std::vector<std::string> SplitFields(const std::string& text, char separator) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(separator, start);
        fields.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return fields;
        start = end + 1;
    }
}

}  // namespace standin
