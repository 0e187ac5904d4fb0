// One asynchronous web-service request and its reply. A worker thread posts
// the request and hands the reply to the requesting window with
// WM_ASYNC_HTTP_REPLY (wParam = the reply, lParam = 0) by SendMessage.
#pragma once

#include <windows.h>

#include <string>

#include "private_messages.h"

struct tagAsyncReply;

// Called on the worker thread when the reply window is none or gone.
using AsyncReplyCallback = void (*)(tagAsyncReply* reply, int reserved);

struct tagAsyncRequest {
    std::string tag;                       // copied into the reply
    HWND replyWindow = nullptr;            // none: no window
    AsyncReplyCallback callback = nullptr; // none: no callback
    std::string url;
    std::string params;                    // the packed body
    std::string extra;                     // copied into the reply unchanged
};

struct tagAsyncReply {
    std::string tag;
    int result = 0;          // 1 the post succeeded, 0 it failed
    std::string replyText;   // empty after a failure
    std::string extra;
};

// The reply a WM_ASYNC_HTTP_REPLY message carries, or none when the record
// was not issued by a request worker that is waiting on it right now (a
// message from elsewhere is never dereferenced). Valid until the handler
// returns; receivers copy what they keep.
const tagAsyncReply* AsyncReplyFromMessage(WPARAM wParam, LPARAM lParam);
