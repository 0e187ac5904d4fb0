/*
 * Turns one pipe message into an agent command: the bytes are widened one to one, then matched
 * against the two command words.
 */
#include "agent_command.h"

namespace {

const wchar_t kPowerboot[] = L"Powerboot";
const wchar_t kServerExit[] = L"ServerExit";

}  // namespace

AgentCommand ParseAgentCommand(const std::wstring& text) {
    AgentCommand command;
    if (text == kServerExit) {
        command.kind = AgentCommandKind::kServerExit;
        return command;
    }
    const std::wstring prefix = kPowerboot;
    // Also turns away a text shorter than the prefix; the match is case-sensitive, so "powerboot1"
    // is ignored.
    if (text.compare(0, prefix.size(), prefix) != 0) return command;

    bool nonZero = false;
    for (size_t i = prefix.size(); i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c < L'0' || c > L'9') return command;  // a sign, a blank, a second command
        // Only zero or not matters, so a long number cannot overflow.
        if (c != L'0') nonZero = true;
    }
    command.kind = AgentCommandKind::kPowerboot;
    // "Powerboot007" enables; "Powerboot" and "Powerboot000" disable.
    command.enable = nonZero;
    return command;
}

std::wstring WidenMessageBytes(const char* bytes, size_t count) {
    std::wstring text;
    text.reserve(count);
    // Going through unsigned char maps byte 0xE9 to U+00E9 instead of a sign-extended value; the
    // text keeps exactly count characters, zero bytes included.
    for (size_t i = 0; i < count; ++i) text.push_back(static_cast<wchar_t>(static_cast<unsigned char>(bytes[i])));
    return text;
}
