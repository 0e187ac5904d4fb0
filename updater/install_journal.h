// The record of a small update's install while it runs, so that a start
// after a kill can put the program folder back in one piece. It is
// written, before the first file moves, to "Update\install_journal.xml":
// which files will be replaced (whether each had an old version, copied to
// "Update\Backup" before it is replaced, and the new content's hash) and
// which folders the install creates; once every file is in place it is
// written again marked finished. Each write goes to a
// temporary file beside it that is then renamed over it, so the journal is
// always one whole version or absent.
#pragma once

#include <string>
#include <vector>

#include "updater_system.h"

struct CUJournalFile {
    std::wstring name;     // relative to the program folder
    bool hadOriginal;      // an old version was there; a copy of it is kept in Backup while the install runs
    std::wstring newHash;  // the new content's hash: tells a file already replaced from one not reached yet
};

struct CUInstallJournal {
    bool finished = false;
    std::vector<CUJournalFile> files;
    std::vector<std::wstring> createdFolders;  // relative to the program folder, outermost first
};

std::wstring InstallJournalPath(const std::wstring& programFolder);
// False when there is none, or it is not a journal.
bool ReadInstallJournal(const std::wstring& path, CUInstallJournal* journal);
// The rename that makes the new version current goes through the system's
// seam, like every other step of the install.
bool WriteInstallJournal(const std::wstring& path, const CUInstallJournal& journal, CUSystem& system);
