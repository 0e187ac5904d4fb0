// Texts in the ANSI code page, where a lead byte and its trail byte make one
// character.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Empties *pieces, then appends each piece before a separator and the rest
// (which may be empty). Returns the number of pieces.
int SplitString(const std::string& text, char separator, std::vector<std::string>* pieces);

int CountMbcsChars(const std::string& text);

// Byte positions of the single-byte characters of text that are one of
// separators. A trail byte that happens to equal "\\" (possible in GBK) is
// not a separator.
std::vector<size_t> FindSeparators(const std::string& text, const char* separators);

// From byte position start, whole characters until count are copied or the
// text ends; count <= 0 copies everything. A lone lead byte at the end is
// dropped.
std::string MidMbcs(const std::string& text, int count, size_t start);

// The longest prefix of whole characters that is at most maxBytes long.
std::string CutMbcsBytes(const std::string& text, size_t maxBytes);

// The longest prefix that fits width pixels on dc, with "..." when cut.
std::string EllipsizeText(const std::string& text, HDC dc, int width);

std::string AppendCharCopy(const std::string& text, char c);
void AssignChar(std::string* text, char c);
