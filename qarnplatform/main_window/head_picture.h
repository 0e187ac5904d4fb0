// The user's head picture: fetched from the platform's address into the
// user's cache file, off the window's thread. Only web addresses are
// fetched; a picture that fails, is larger than the picture limit or does
// not decode is not kept, so the default picture stays.
#pragma once

#include <windows.h>

#include <string>

// Fetches the address (http:// or https:// only, bounded time-outs) and
// writes the picture to path through a temporary file. TRUE when path now
// holds a picture that decodes.
BOOL FetchHeadPicture(const std::string& address, const std::string& path);

// Runs FetchHeadPicture on a worker thread; on success posts
// WM_HEAD_PICTURE_READY to the window. The worker holds no window object.
void StartHeadPictureFetch(HWND window, const std::string& address, const std::string& path);
