/*
 * Downloads a head picture over WinINet with ten-second connect, send and receive time-outs. It
 * then checks that the bytes decode as a CPicture, and only after that replaces the target file
 * through a ".part" file and a replacing move. StartHeadPictureFetch runs this on a detached
 * thread that captures only the window handle and copies of the strings, and posts
 * WM_HEAD_PICTURE_READY on success. Internet handles are closed by a small owner class, so every
 * early return releases them.
 */
#include "head_picture.h"

#include <wininet.h>

#include <thread>

#include "picture.h"
#include "private_messages.h"
#include "window/shell_open.h"

namespace {

const DWORD kTimeoutMs = 10000;

// Closes the handle it owns when destroyed. Copying is deleted, so each handle is closed once.
class CInetHandle {
public:
    explicit CInetHandle(HINTERNET handle) : handle_(handle) {}
    ~CInetHandle() {
        if (handle_) ::InternetCloseHandle(handle_);
    }
    CInetHandle(const CInetHandle&) = delete;
    CInetHandle& operator=(const CInetHandle&) = delete;
    HINTERNET get() const { return handle_; }

private:
    HINTERNET handle_;
};

void SetTimeouts(HINTERNET handle) {
    DWORD ms = kTimeoutMs;
    ::InternetSetOptionA(handle, INTERNET_OPTION_CONNECT_TIMEOUT, &ms, sizeof ms);
    ::InternetSetOptionA(handle, INTERNET_OPTION_RECEIVE_TIMEOUT, &ms, sizeof ms);
    ::InternetSetOptionA(handle, INTERNET_OPTION_SEND_TIMEOUT, &ms, sizeof ms);
}

// The body of a GET with status 200, at most CPicture::kMaxBytes long.
bool Download(const std::string& address, std::string* body) {
    CInetHandle session(::InternetOpenA("Dravik", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!session.get()) return false;
    SetTimeouts(session.get());
    CInetHandle request(::InternetOpenUrlA(session.get(), address.c_str(), nullptr, 0,
                                           INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE |
                                               INTERNET_FLAG_NO_COOKIES | INTERNET_FLAG_NO_UI,
                                           0));
    if (!request.get()) return false;
    DWORD status = 0;
    DWORD size = sizeof status;
    // Any status other than 200, or a failed status query, ends the download before any body is
    // read.
    if (!::HttpQueryInfoA(request.get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr) ||
        status != 200) {
        return false;
    }
    char buffer[8192];
    DWORD read = 0;
    // Reads in 8 KiB chunks until a read fails or returns zero bytes. The limit is checked before
    // each append, so the body never grows past CPicture::kMaxBytes; a chunk that would cross it
    // fails the whole download.
    while (::InternetReadFile(request.get(), buffer, sizeof buffer, &read) && read > 0) {
        if (body->size() + read > CPicture::kMaxBytes) return false;
        body->append(buffer, read);
    }
    // A failed read ends the loop just as the end of data does. The bytes read up to then count if
    // there are any, and the decode check in FetchHeadPicture comes after.
    return !body->empty();
}

// CREATE_ALWAYS truncates an existing file, and share mode 0 keeps others out while writing. The
// result is true only if every byte was written.
bool WriteFile(const std::string& path, const std::string& bytes) {
    HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size();
    ::CloseHandle(file);
    return ok;
}

}  // namespace

BOOL FetchHeadPicture(const std::string& address, const std::string& path) {
    if (!IsWebAddress(address) || path.empty()) return FALSE;
    std::string bytes;
    if (!Download(address, &bytes)) return FALSE;
    CPicture check;
    if (!check.LoadFromBytes(bytes.data(), bytes.size())) return FALSE;
    // The target is replaced only by a complete, decodable picture. On any write or move failure
    // the partial file is deleted and the existing file stays as it was.
    const std::string partial = path + ".part";
    if (!WriteFile(partial, bytes) || !::MoveFileExA(partial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        ::DeleteFileA(partial.c_str());
        return FALSE;
    }
    return TRUE;
}

void StartHeadPictureFetch(HWND window, const std::string& address, const std::string& path) {
    if (!IsWebAddress(address) || path.empty()) return;
    // The lambda captures the handle and string copies by value, and the thread is detached, so
    // the caller never waits for the network.
    std::thread([window, address, path] {
        if (FetchHeadPicture(address, path)) ::PostMessageA(window, WM_HEAD_PICTURE_READY, 0, 0);
    }).detach();
}
