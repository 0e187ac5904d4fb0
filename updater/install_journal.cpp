/*
 * Reads and writes the install journal as XML with a "state" entry, one group per file and one
 * entry per created folder. The write goes through a temporary file and a rename.
 */
#include "install_journal.h"

#include <windows.h>

#include "update_xml.h"

std::wstring InstallJournalPath(const std::wstring& programFolder) {
    return programFolder + L"\\Update\\install_journal.xml";
}

bool ReadInstallJournal(const std::wstring& path, CUInstallJournal* journal) {
    *journal = CUInstallJournal();
    CUXmlElement root;
    // The journal is reset first, so on false the caller holds an empty, unfinished journal.
    if (!LoadXmlFile(path, &root) || root.name != L"updater" || !root.Child(L"state")) return false;
    // Any state text other than "finished" reads as not finished.
    journal->finished = root.ChildText(L"state") == L"finished";
    for (const CUXmlElement& child : root.children) {
        if (child.name == L"file") {
            // Only the exact text "1" sets hadOriginal; file and folder entries keep the order in
            // which they were written, and other children are skipped.
            journal->files.push_back(
                {child.ChildText(L"name"), child.ChildText(L"original") == L"1", child.ChildText(L"hash")});
        } else if (child.name == L"folder") {
            journal->createdFolders.push_back(child.text);
        }
    }
    return true;
}

bool WriteInstallJournal(const std::wstring& path, const CUInstallJournal& journal, CUSystem& system) {
    CUXmlWriter writer;
    writer.Add(L"state", journal.finished ? L"finished" : L"moving");
    for (const CUJournalFile& file : journal.files) {
        writer.AddGroup(L"file",
                        {{L"name", file.name}, {L"original", file.hadOriginal ? L"1" : L"0"}, {L"hash", file.newHash}});
    }
    for (const std::wstring& folder : journal.createdFolders) writer.Add(L"folder", folder);
    const std::wstring temporary = path + L".new";
    if (WriteFileThrough(temporary, writer.Text()) && system.RenameFile(temporary, path)) return true;
    // On a failed write or rename the temporary file is removed.
    DeleteFileW(temporary.c_str());
    return false;
}
