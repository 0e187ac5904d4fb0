// The updater's end of the main program's pipe: a UTF-16 client of the
// named-pipe channel that only writes result codes. It talks only to the
// main program it was started for: the server must run that program file.
#pragma once

#include <string>

#include "pipe_manage.h"

class CUPipeClient {
public:
    // 0 when connected (within the channel's connect limit), else 1: the
    // updater then works on and its codes reach nobody. An empty
    // expectedServer refuses to connect at all.
    int PipeConnect(const std::wstring& name, const std::wstring& expectedServer);
    // The code as decimal ASCII digits, one message without terminator. 1
    // when it could not be written.
    int PipeWriteCode(int code);
    bool IsConnected() const { return channel_.IsOpen(); }
    void Close() { channel_.Close(); }

private:
    CPipeManage channel_;
};
