#include "pipe_client.h"

#include "update_codes.h"

namespace {

// The main program echoes every code back; reading and dropping the echoes
// keeps the pipe's buffer from filling.
void DropEcho(void*, const char*, DWORD) {}

}  // namespace

int CUPipeClient::PipeConnect(const std::wstring& name, const std::wstring& expectedServer) {
    if (name.empty() || expectedServer.empty()) return 1;
    channel_.SetExpectedPeer(expectedServer.c_str());
    return channel_.Open(name.c_str(), kPipeModeClient, &DropEcho);
}

int CUPipeClient::PipeWriteCode(int code) {
    const std::string text = update_code::CodeText(code);
    if (text.empty()) return 1;
    return channel_.Write(text.data(), static_cast<int>(text.size()));
}
