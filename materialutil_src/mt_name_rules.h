// What a material id or name must look like before it becomes part of a path
// or a delete. Ids and names come from pages, packages and the shared
// database, so none of them is trusted.
#pragma once

#include <string>
#include <vector>

// Exactly 16 decimal digits.
bool IsValidMaterialId(const std::string& id);

// A single path component: non-empty, free of "\" and "/", of the wildcards
// "*" and "?", of ":" and of "..", and not ending in a blank or a dot
// (which the file system would drop, naming another entry).
bool IsSafeNameStem(const std::string& stem);

// The name of a material up to its first "." (all of it when it has none).
std::string NameStem(const std::string& name);

// TRUE when the path lies strictly inside the container and is neither one
// of the protected folders nor above one. Paths are compared as the file
// system sees them: without regard to case, "/" read as "\".
bool IsRemovableBelow(const std::string& path, const std::string& container,
                      const std::vector<std::string>& protectedFolders);
