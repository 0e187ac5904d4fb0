// What the updater does to the rest of the system through one replaceable
// seam: start an installer package, open the main program again, look
// whether the main program still runs, and each rename of an install. Tests
// put a recorder in its place (or one that ends the process at a rename).
#pragma once

#include <windows.h>

#include <string>

#include "process_image.h"

class CUSystem {
public:
    virtual ~CUSystem() = default;
    // Starts the program with the parameter text (default verb, no working
    // folder, shown normally). On success *process is its handle, which the
    // caller closes.
    virtual bool StartPackage(const std::wstring& path, const std::wstring& parameters, HANDLE* process);
    // Opens the program with the "open" verb, no arguments; the result does
    // not matter to the caller.
    virtual void OpenProgram(const std::wstring& path);
    // True while any process runs the program file at this full path.
    virtual bool IsProgramRunning(const std::wstring& path);
    // Gives the file the new name on the same volume in one step, replacing
    // a file there (a read-only one too); never copies. Every step of an
    // install that changes the program folder or its journal is one of
    // these.
    virtual bool RenameFile(const std::wstring& from, const std::wstring& to);
};

// The system's own: one per process.
CUSystem& DefaultSystem();
