// Plain text logs of the program (user_login.log).
#pragma once

#include <string>

class CLogFile {
public:
    // Appends the text unchanged at the end of the file, creating the file
    // when it is missing; adds no line break. FALSE when the file cannot be
    // opened or not all of the text was written.
    static bool AppendLine(const std::string& text, const std::string& path);
};
