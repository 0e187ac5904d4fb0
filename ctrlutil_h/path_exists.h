// Whether a path names an entry on disk, asked of its attributes. One set
// for both kinds of text: the ANSI programs pass their code-page text, the
// UTF-16 ones (the updater, Dravik_Server) their wide text. An empty path
// names nothing.
#pragma once

#include <string>

// A file or a folder.
bool PathExists(const std::string& path);
bool PathExists(const std::wstring& path);
// A folder (also a link to one).
bool FolderExists(const std::string& path);
bool FolderExists(const std::wstring& path);
// A file, not a folder.
bool FileExists(const std::string& path);
bool FileExists(const std::wstring& path);
