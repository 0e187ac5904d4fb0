// Folder creation and the shell's file operations (ANSI paths).
#pragma once

#include <string>

// Creates the folder and every missing parent; returns 1 always.
int EnsureFolderExists(const std::string& path);

// Shell delete of a file or a folder with its contents, without
// confirmation and without the recycle bin. True on success.
bool DeletePath(const std::string& path);
bool MovePath(const std::string& from, const std::string& to);
bool CopyPath(const std::string& from, const std::string& to);

// The user's documents folder, or an empty text.
std::string GetMyDocumentsFolder();
