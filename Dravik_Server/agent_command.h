// The commands the main program sends the autostart agent, one per pipe
// message.
#pragma once

#include <cstddef>
#include <string>

enum class AgentCommandKind { kIgnore, kPowerboot, kServerExit };

struct AgentCommand {
    AgentCommandKind kind = AgentCommandKind::kIgnore;
    bool enable = false;  // kPowerboot: write the start entry (else delete it)
};

// "Powerboot" followed by decimal digits only (no digits reads as 0): a
// number other than 0 enables, 0 disables. Exactly "ServerExit" ends the
// agent. Anything else, including a command with text before or after it,
// is ignored.
AgentCommand ParseAgentCommand(const std::wstring& text);

// One pipe message as text: each byte becomes the character of that code.
std::wstring WidenMessageBytes(const char* bytes, size_t count);
