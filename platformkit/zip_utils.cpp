/*
 * Opens a zip archive with minizip and unpacks single entries under a chosen base folder. Open
 * reads each entry's name, size, CRC and directory position once. CleanEntryName converts each raw
 * name (UTF-8 or ANSI, by the entry's flag) and checks it part by part; an entry that fails keeps
 * isSafe false and is not unpacked. UnpackEntryTo also resolves the destination to a full path,
 * requires it to lie strictly inside baseFolder_, creates missing folders, and streams the data
 * while counting bytes and CRC. SetBaseFolder must succeed before anything is unpacked, and Close
 * clears it.
 */
#include "zip_utils.h"

#include <unzip.h>
#include <zlib.h>

#include <cwctype>

#include "path_exists.h"
#include "text_encoding.h"

namespace {

// General-purpose flag bit 11 of a zip entry marks its name as UTF-8.
const unsigned long kUtf8NameFlag = 1u << 11;
// Longer names are cut to this length when they are read and are then marked unsafe.
const size_t kMaxNameBytes = 4096;
// Unpacking never takes the last of a volume's space.
const unsigned long long kReservedFreeBytes = 64ull * 1024 * 1024;

std::wstring ToWide(const std::string& raw, bool utf8) { return utf8 ? Utf8ToWide(raw) : AnsiToWide(raw); }

// Compares the part up to its first dot, upper-cased and with trailing blanks removed. So
// "con.txt" and "COM1.log" count as devices, and "COM10" and "CONFIG" do not.
bool IsDeviceName(const std::wstring& part) {
    std::wstring stem = part.substr(0, part.find(L'.'));
    while (!stem.empty() && stem.back() == L' ') stem.pop_back();
    for (wchar_t& c : stem) c = static_cast<wchar_t>(std::towupper(c));
    static const wchar_t* const kDevices[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
    for (const wchar_t* device : kDevices) {
        if (stem == device) return true;
    }
    if (stem.size() == 4 && (stem.compare(0, 3, L"COM") == 0 || stem.compare(0, 3, L"LPT") == 0) &&
        stem[3] >= L'0' && stem[3] <= L'9') {
        return true;
    }
    return false;
}

// One part of a relative path, as Windows would store it unchanged.
bool IsPlainPart(const std::wstring& part) {
    if (part.empty()) return false;
    bool onlyDotsAndBlanks = true;
    for (wchar_t c : part) {
        // Control characters and the characters Windows forbids in names are refused; refusing ':'
        // also keeps out alternate data streams.
        if (c < 0x20 || c == L'<' || c == L'>' || c == L'"' || c == L'|' || c == L'?' || c == L'*' || c == L':') {
            return false;
        }
        if (c != L'.' && c != L' ') onlyDotsAndBlanks = false;
    }
    // "..", "." and their variants with blanks climb or vanish; a trailing
    // dot or blank is dropped by the file system.
    if (onlyDotsAndBlanks || part.back() == L'.' || part.back() == L' ') return false;
    return !IsDeviceName(part);
}

std::wstring FullPath(const std::wstring& path) {
    // The first call returns the size including the terminator. The second returns the length
    // without it, which resize then trims to.
    DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) return std::wstring();
    std::wstring full(size, L'\0');
    DWORD written = GetFullPathNameW(path.c_str(), size, &full[0], nullptr);
    full.resize(written);
    while (full.size() > 3 && (full.back() == L'\\' || full.back() == L'/')) full.pop_back();
    return full;
}

std::wstring Upper(std::wstring text) {
    // Both sides are upper-cased, so the comparison ignores case as Windows paths usually do.
    if (!text.empty()) CharUpperBuffW(&text[0], static_cast<DWORD>(text.size()));
    return text;
}

// True when path lies strictly inside folder (both full paths).
bool IsInside(const std::wstring& path, const std::wstring& folder) {
    // Example: a folder of "C:\base" (7 characters) needs a path of at least 9, such as
    // "C:\base\x". "C:\base" fails on length, and "C:\basement" fails on the backslash check.
    if (folder.empty() || path.size() <= folder.size() + 1) return false;
    std::wstring upperPath = Upper(path);
    std::wstring upperFolder = Upper(folder);
    return upperPath.compare(0, upperFolder.size(), upperFolder) == 0 && upperPath[upperFolder.size()] == L'\\';
}

// Creates the folders from below the base down to and including target.
bool CreateFoldersBelow(const std::wstring& base, const std::wstring& target) {
    // Folders are created one level at a time, starting at the first separator after base, so base
    // itself is never created. Example: for base "D:\out" and target "D:\out\a\b", it creates
    // "D:\out\a" and then "D:\out\a\b".
    if (target == base) return FolderExists(base);
    for (size_t pos = target.find(L'\\', base.size() + 1);; pos = target.find(L'\\', pos + 1)) {
        std::wstring folder = pos == std::wstring::npos ? target : target.substr(0, pos);
        // A failed CreateDirectoryW is accepted when the folder exists afterwards, for instance
        // when something else created it in between.
        if (!FolderExists(folder) && !CreateDirectoryW(folder.c_str(), nullptr) && !FolderExists(folder)) return false;
        if (pos == std::wstring::npos) return true;
    }
}

}  // namespace

CZipArchive::CZipArchive() : handle_(nullptr) {}

CZipArchive::~CZipArchive() { Close(); }

BOOL CZipArchive::CleanEntryName(const std::string& rawName, bool utf8, std::string& name, bool& isFolder) {
    name.clear();
    isFolder = false;
    // Empty and overlong names are refused, as is a name that converts to nothing.
    if (rawName.empty() || rawName.size() > kMaxNameBytes) return FALSE;
    std::wstring wide = ToWide(rawName, utf8);
    if (wide.empty()) return FALSE;
    for (wchar_t& c : wide) {
        // Backslashes are treated as separators, so a part such as ".." hidden behind one is still
        // checked.
        if (c == L'\\') c = L'/';
    }
    // Absolute names, drives and ":" anywhere are refused outright.
    if (wide[0] == L'/' || wide.find(L':') != std::wstring::npos) return FALSE;
    // A trailing slash marks a folder entry; it is put back after cleaning.
    isFolder = wide.back() == L'/';
    std::wstring clean;
    size_t start = 0;
    while (start < wide.size()) {
        size_t end = wide.find(L'/', start);
        if (end == std::wstring::npos) end = wide.size();
        std::wstring part = wide.substr(start, end - start);
        start = end + 1;
        // Empty parts from doubled or trailing slashes are skipped, not refused.
        if (part.empty()) continue;  // "a//b"
        if (!IsPlainPart(part)) return FALSE;
        if (!clean.empty()) clean += L'/';
        clean += part;
    }
    if (clean.empty()) return FALSE;
    if (isFolder) clean += L'/';
    // A character the ANSI code page cannot hold would change the name.
    std::string ansi = WideToAnsi(clean);
    if (AnsiToWide(ansi) != clean) return FALSE;
    name = ansi;
    return TRUE;
}

BOOL CZipArchive::Open(const std::string& archivePath) {
    // An open archive must be closed first.
    if (handle_) return FALSE;
    unzFile file = unzOpen64(archivePath.c_str());
    if (!file) return FALSE;
    std::vector<Entry> entries;
    int result = unzGoToFirstFile(file);
    while (result == UNZ_OK) {
        unz_file_info64 info;
        char rawName[kMaxNameBytes + 1] = {0};
        // One byte of the zeroed buffer is kept free, so the name read is always terminated.
        if (unzGetCurrentFileInfo64(file, &info, rawName, sizeof rawName - 1, nullptr, 0, nullptr, 0) != UNZ_OK) {
            unzClose(file);
            return FALSE;
        }
        Entry entry;
        // size_filename is the name's full length. A longer name is cut to the buffer here and
        // marked unsafe on the next line.
        entry.info.rawName.assign(rawName, info.size_filename < kMaxNameBytes ? info.size_filename : kMaxNameBytes);
        entry.info.isSafe =
            info.size_filename <= kMaxNameBytes &&
            CleanEntryName(entry.info.rawName, (info.flag & kUtf8NameFlag) != 0, entry.info.name, entry.info.isFolder);
        unz64_file_pos position;
        // The directory position is stored, so UnpackEntryTo can return to this entry without
        // scanning.
        unzGetFilePos64(file, &position);
        entry.unpackedSize = info.uncompressed_size;
        // The CRC is masked to 32 bits, the same mask that is applied to the computed CRC when
        // unpacking.
        entry.crc = info.crc & 0xFFFFFFFFul;
        entry.directoryOffset = position.pos_in_zip_directory;
        entry.entryNumber = position.num_of_file;
        entries.push_back(entry);
        result = unzGoToNextFile(file);
    }
    // Any end other than the end of the list means the directory could not be read, and nothing is
    // kept.
    if (result != UNZ_END_OF_LIST_OF_FILE) {
        unzClose(file);
        return FALSE;
    }
    handle_ = file;
    // entries_ is replaced only after the whole directory was read.
    entries_.swap(entries);
    return TRUE;
}

void CZipArchive::Close() {
    if (handle_) unzClose(static_cast<unzFile>(handle_));
    handle_ = nullptr;
    entries_.clear();
    baseFolder_.clear();
}

BOOL CZipArchive::SetBaseFolder(const std::string& folder) {
    std::wstring full = FullPath(AnsiToWide(folder));
    if (full.empty() || !FolderExists(full)) return FALSE;
    baseFolder_ = full;
    return TRUE;
}

// -1 tells no open archive apart from an empty one.
int CZipArchive::GetEntryCount() const { return handle_ ? static_cast<int>(entries_.size()) : -1; }

unsigned long long CZipArchive::GetUnpackedSize() const {
    unsigned long long total = 0;
    for (const Entry& entry : entries_) {
        // Only safe file entries count, the ones UnpackEntry can write.
        if (!entry.info.isSafe || entry.info.isFolder) continue;
        // Claims near 2^64 must not wrap around to a small total.
        if (entry.unpackedSize > ~0ull - total) return ~0ull;
        total += entry.unpackedSize;
    }
    return total;
}

BOOL CZipArchive::HasRoomToUnpack() const {
    if (!handle_ || baseFolder_.empty()) return FALSE;
    ULARGE_INTEGER available;
    if (!GetDiskFreeSpaceExW((baseFolder_ + L"\\").c_str(), &available, nullptr, nullptr)) return FALSE;
    const unsigned long long needed = GetUnpackedSize();
    // The reserve is subtracted from the free space rather than added to needed, so no sum can
    // overflow. Example: 100 MiB free leaves 36 MiB for the entries.
    return available.QuadPart >= kReservedFreeBytes && needed <= available.QuadPart - kReservedFreeBytes;
}

BOOL CZipArchive::GetEntry(int index, ZipEntryInfo& entry) const {
    if (!handle_ || index < 0 || index >= static_cast<int>(entries_.size())) return FALSE;
    entry = entries_[static_cast<size_t>(index)].info;
    return TRUE;
}

BOOL CZipArchive::UnpackEntry(int index) {
    if (!handle_ || index < 0 || index >= static_cast<int>(entries_.size()) || baseFolder_.empty()) return FALSE;
    const ZipEntryInfo& info = entries_[static_cast<size_t>(index)].info;
    if (!info.isSafe) return FALSE;
    std::string relative = info.name;
    for (char& c : relative) {
        if (c == '/') c = '\\';
    }
    // Slashes become backslashes so the name joins baseFolder_ as a Windows path; UnpackEntryTo
    // then checks the result as it would any destination.
    return UnpackEntryTo(index, WideToAnsi(baseFolder_) + "\\" + relative);
}

BOOL CZipArchive::UnpackEntryTo(int index, const std::string& destination) {
    if (!handle_ || index < 0 || index >= static_cast<int>(entries_.size()) || baseFolder_.empty()) return FALSE;
    const Entry& entry = entries_[static_cast<size_t>(index)];
    if (!entry.info.isSafe) return FALSE;
    std::wstring target = FullPath(AnsiToWide(destination));
    // The full path is resolved first, so any ".." in a caller's destination is collapsed before
    // the inside check.
    if (!IsInside(target, baseFolder_)) return FALSE;

    // A folder entry only creates folders.
    if (entry.info.isFolder) return CreateFoldersBelow(baseFolder_, target) ? TRUE : FALSE;
    // For a file, the folders up to but not including the file itself are created.
    size_t parentEnd = target.rfind(L'\\');
    if (parentEnd == std::wstring::npos || !CreateFoldersBelow(baseFolder_, target.substr(0, parentEnd))) {
        return FALSE;
    }

    unzFile file = static_cast<unzFile>(handle_);
    unz64_file_pos position;
    position.pos_in_zip_directory = entry.directoryOffset;
    position.num_of_file = entry.entryNumber;
    // The entry is found by its stored position, and unzOpenCurrentFile starts decompression.
    if (unzGoToFilePos64(file, &position) != UNZ_OK || unzOpenCurrentFile(file) != UNZ_OK) return FALSE;

    // CREATE_ALWAYS replaces an existing file; no sharing is allowed while it is written.
    HANDLE out = CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) {
        unzCloseCurrentFile(file);
        return FALSE;
    }
    bool ok = true;
    // minizip checks the CRC only when the data reaches the recorded size, so
    // an entry that ends early would pass: the size and the CRC are checked
    // here on what was written.
    unsigned long long total = 0;
    uLong crc = crc32(0L, Z_NULL, 0);
    char buffer[64 * 1024];
    for (;;) {
        int read = unzReadCurrentFile(file, buffer, sizeof buffer);
        // 0 is the end of the data; a negative value is a minizip error and fails the entry.
        if (read == 0) break;
        DWORD written = 0;
        if (read < 0 || !WriteFile(out, buffer, static_cast<DWORD>(read), &written, nullptr) ||
            written != static_cast<DWORD>(read)) {
            ok = false;
            break;
        }
        total += static_cast<unsigned long long>(read);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer), static_cast<uInt>(read));
    }
    if (total != entry.unpackedSize || (crc & 0xFFFFFFFFul) != entry.crc) ok = false;
    if (unzCloseCurrentFile(file) != UNZ_OK) ok = false;  // CRC mismatch
    if (!CloseHandle(out)) ok = false;
    // On any failure the written file is deleted.
    if (!ok) DeleteFileW(target.c_str());
    return ok ? TRUE : FALSE;
}
