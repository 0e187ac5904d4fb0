/*
 * Reads a string resource from ResourceModule() into a 1024-byte buffer. LoadStringA cuts longer
 * texts short.
 */
#include "program_strings.h"

#include "window/wnd.h"

std::string LoadProgramString(UINT stringId) {
    char text[1024] = {};
    int length = ::LoadStringA(ResourceModule(), stringId, text, sizeof text);
    return length > 0 ? std::string(text, static_cast<size_t>(length)) : std::string();
}
