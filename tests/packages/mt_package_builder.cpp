/*
 * Writes ZIP archives byte by byte, as local entries followed by a central directory and an end
 * record, and composes them into material packages. A package is an inner .mt archive of the
 * material's files, stored whole in an outer archive next to an info.xml description and an
 * optional thumbnail. BuildHostilePackage reuses the same pieces to add entries with escaping or
 * empty names, names that differ only in case, or ZIP64 size claims, or to cut or replace the
 * bytes. Every entry gets one fixed DOS timestamp, so the output does not depend on the clock.
 * AllHostileKinds and HostileName map each kind to the name the command-line tool matches.
 */
#include "mt_package_builder.h"

#include <zlib.h>

#include <cstdint>

namespace mtpackage {

namespace {

// Bit 11 of the general-purpose flags marks the entry name as UTF-8. Entries without it are read
// in whatever legacy encoding the reader assumes.
const uint16_t kUtf8Flag = 1u << 11;
// ZIP method codes: 0 stores the bytes as they are, and 8 is raw deflate.
const uint16_t kStored = 0;
const uint16_t kDeflated = 8;
// 2026-12-15 12:00 in DOS time.
const uint16_t kDosTime = (12 << 11);
// DOS dates pack the years since 1980 into bits 9 to 15, the month into bits 5 to 8 and the day
// into bits 0 to 4.
const uint16_t kDosDate = ((2026 - 1980) << 9) | (12 << 5) | 15;

// ZIP fields are little-endian, so Put16 of 0x1234 appends 0x34 and then 0x12.
void Put16(std::string& out, uint16_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8);
}

// The same order holds for 32 bits: 0x04034b50 becomes the bytes 50 4b 03 04.
void Put32(std::string& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((value >> shift) & 0xFF);
}

std::string RawDeflate(const std::string& data) {
    z_stream stream = {};
    // Negative window bits make zlib emit raw deflate with no zlib header or checksum, which is
    // what a ZIP entry holds.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the worst-case size for this input, so a single Z_FINISH call fits, and
    // total_out then trims the buffer to what was written.
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Produces one indented child line. For example, Element("Id", "7") gives two spaces, then
// <Id>7</Id>, then a newline.
std::string Element(const std::string& name, const std::string& value) {
    return "  <" + name + ">" + value + "</" + name + ">\n";
}

// innerName, when set, overrides name for the file name only; the description still uses name.
std::string InnerFileName(const PackageRecipe& recipe) {
    return (recipe.innerName.empty() ? recipe.name : recipe.innerName) + ".mt";
}

// Any byte at or above 0x80 counts as non-ASCII, so multibyte GBK and UTF-8 names are both caught.
bool IsAscii(const std::string& name) {
    for (unsigned char c : name) {
        if (c >= 0x80) return false;
    }
    return true;
}

// The folder entry comes before the picture inside it, and the trailing slash marks it as a
// folder.
std::vector<ZipItem> DefaultInnerItems() {
    return {{"brush/", "", false, true}, {"brush/brush.png", "png", false, true}};
}

std::vector<ZipItem> OuterItems(const PackageRecipe& recipe, const std::string& inner, bool withDescription) {
    std::vector<ZipItem> items;
    // info.xml is the first entry when included. MissingDescription passes false here.
    if (withDescription) items.push_back({"info.xml", BuildDescription(recipe), false, true});
    ZipItem innerItem;
    innerItem.name = InnerFileName(recipe);
    innerItem.data = inner;
    // The flag is set only for a non-ASCII name. When innerName is empty the name comes from name
    // and is treated as UTF-8; otherwise innerNameUtf8 decides.
    innerItem.utf8Name = (recipe.innerName.empty() || recipe.innerNameUtf8) && !IsAscii(innerItem.name);
    innerItem.deflate = false;  // ZIP in ZIP: stored, as packers do
    items.push_back(innerItem);
    // The thumbnail is the 8-byte PNG signature followed by plain text, and it is stored, not
    // deflated.
    if (recipe.thumbnail) items.push_back({"thumb.png", std::string("\x89PNG\r\n\x1a\n", 8) + "thumbnail", false, false});
    return items;
}

ZipItem Bomb(const std::string& name) {
    // The entry holds 1000 zero bytes, while claimedSize 1 << 50 makes the central directory
    // promise one pebibyte.
    ZipItem bomb{name, std::string(1000, '\0'), false, true};
    bomb.claimedSize = 1ull << 50;
    return bomb;
}

// Starts from the recipe's inner items, or the default folder when it has none, and appends the
// extra entries after them.
std::string InnerWith(const PackageRecipe& recipe, const std::vector<ZipItem>& extra) {
    PackageRecipe copy = recipe;
    if (copy.innerItems.empty()) copy.innerItems = DefaultInnerItems();
    for (const ZipItem& item : extra) copy.innerItems.push_back(item);
    return BuildInnerPackage(copy);
}

}  // namespace

std::string BuildZip(const std::vector<ZipItem>& items) {
    std::string archive;
    std::string directory;
    for (const ZipItem& item : items) {
        // A name ending in '/' is a folder. Folders and empty data are stored, so their body is
        // just their data.
        const bool folder = !item.name.empty() && item.name.back() == '/';
        const bool deflate = item.deflate && !folder && !item.data.empty();
        const std::string body = deflate ? RawDeflate(item.data) : item.data;
        // The CRC is taken over the uncompressed data, whichever method is used.
        const uint32_t crc = static_cast<uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(item.data.data()), static_cast<uInt>(item.data.size())));
        const uint16_t flags = item.utf8Name ? kUtf8Flag : 0;
        const uint16_t method = deflate ? kDeflated : kStored;
        // This is where the local header starts, and the central directory entry points back to
        // it.
        const uint32_t offset = static_cast<uint32_t>(archive.size());
        // A claimed size goes into a ZIP64 extra field; both headers then say
        // 0xFFFFFFFF in place of the size.
        const bool claimed = item.claimedSize != 0;
        // With a claimed size, the 32-bit field holds 0xFFFFFFFF, which tells readers to use the
        // ZIP64 extra field.
        const uint32_t plainSize = claimed ? 0xFFFFFFFFu : static_cast<uint32_t>(item.data.size());
        std::string extra;
        if (claimed) {
            // ZIP64 extra field: header id 1 and data length 8, then the 64-bit uncompressed size
            // as low and high halves. For 1 << 50, the low half is 0 and the high half is 0x40000.
            Put16(extra, 0x0001);
            Put16(extra, 8);
            Put32(extra, static_cast<uint32_t>(item.claimedSize & 0xFFFFFFFFu));
            Put32(extra, static_cast<uint32_t>(item.claimedSize >> 32));
        }

        // Local header: signature, version needed 2.0, flags, method, time, date, CRC, compressed
        // size, uncompressed size and name length.
        Put32(archive, 0x04034b50);
        Put16(archive, 20);
        Put16(archive, flags);
        Put16(archive, method);
        Put16(archive, kDosTime);
        Put16(archive, kDosDate);
        Put32(archive, crc);
        Put32(archive, static_cast<uint32_t>(body.size()));
        Put32(archive, plainSize);
        Put16(archive, static_cast<uint16_t>(item.name.size()));
        // The local extra length is 0, so the ZIP64 field appears only in the central directory.
        Put16(archive, 0);
        archive += item.name;
        archive += body;

        // Central directory entry: signature, version made by, version needed, then the same
        // fields as the local header.
        Put32(directory, 0x02014b50);
        Put16(directory, 20);  // made by: MS-DOS
        Put16(directory, 20);
        Put16(directory, flags);
        Put16(directory, method);
        Put16(directory, kDosTime);
        Put16(directory, kDosDate);
        Put32(directory, crc);
        Put32(directory, static_cast<uint32_t>(body.size()));
        Put32(directory, plainSize);
        Put16(directory, static_cast<uint16_t>(item.name.size()));
        // After the name and extra lengths come the comment length, start disk and internal
        // attributes, all zero.
        Put16(directory, static_cast<uint16_t>(extra.size()));
        Put16(directory, 0);
        Put16(directory, 0);
        Put16(directory, 0);
        // External attributes use MS-DOS bits: 0x10 marks a directory and 0x20 the archive bit of
        // a file.
        Put32(directory, folder ? 0x10 : 0x20);
        Put32(directory, offset);
        directory += item.name;
        directory += extra;
    }
    // The directory is built alongside the entries and appended once all local records are
    // written, so its offset is the archive size at this point.
    const uint32_t directoryOffset = static_cast<uint32_t>(archive.size());
    archive += directory;
    // End record: both disk numbers are 0, the entry count is written twice (this disk and total),
    // then the directory size and offset, and an empty comment.
    Put32(archive, 0x06054b50);
    Put16(archive, 0);
    Put16(archive, 0);
    Put16(archive, static_cast<uint16_t>(items.size()));
    Put16(archive, static_cast<uint16_t>(items.size()));
    Put32(archive, static_cast<uint32_t>(directory.size()));
    Put32(archive, directoryOffset);
    Put16(archive, 0);
    return archive;
}

std::string BuildDescription(const PackageRecipe& recipe) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"" + recipe.descriptionEncoding + "\"?>\n<BaseInfo>\n";
    xml += Element("Name", recipe.name);
    xml += Element("Id", recipe.id);
    xml += Element("guid", recipe.guid);
    xml += Element("SoftType", recipe.softType);
    xml += Element("MtType", recipe.mtType);
    xml += Element("Score", recipe.score);
    // Version is the only optional element; the others are written even when empty.
    if (!recipe.version.empty()) xml += Element("Version", recipe.version);
    xml += "</BaseInfo>\n";
    return xml;
}

std::string BuildInnerPackage(const PackageRecipe& recipe) {
    return BuildZip(recipe.innerItems.empty() ? DefaultInnerItems() : recipe.innerItems);
}

std::string BuildMaterialPackage(const PackageRecipe& recipe) {
    // The inner archive is built first and becomes the stored .mt entry of the outer one.
    return BuildZip(OuterItems(recipe, BuildInnerPackage(recipe), true));
}

std::string BuildHostilePackage(Hostile kind, const PackageRecipe& recipe) {
    switch (kind) {
        case Hostile::ZipSlip:
            // Each escaping entry is appended after the normal inner files, so a reader meets
            // valid entries first.
            return BuildZip(OuterItems(recipe, InnerWith(recipe, {{"../../escaped.txt", "x", false, true}}), true));
        case Hostile::Backslash:
            return BuildZip(OuterItems(recipe, InnerWith(recipe, {{"..\\..\\escaped.txt", "x", false, true}}), true));
        case Hostile::AbsolutePath:
            return BuildZip(OuterItems(
                recipe, InnerWith(recipe, {{"/escaped.txt", "x", false, true}, {"C:\\escaped.txt", "x", false, true}}),
                true));
        case Hostile::Colon:
            return BuildZip(OuterItems(recipe, InnerWith(recipe, {{"brush:escaped.txt", "x", false, true}}), true));
        case Hostile::EmptyName:
            return BuildZip(OuterItems(recipe, InnerWith(recipe, {{"", "x", false, false}}), true));
        case Hostile::Truncated: {
            // Halving the package drops the central directory and end record at its tail, while
            // early local entries may still be whole.
            std::string whole = BuildMaterialPackage(recipe);
            return whole.substr(0, whole.size() / 2);
        }
        case Hostile::NotZip:
            return "This is not a ZIP archive.\r\n";
        case Hostile::MissingDescription:
            return BuildZip(OuterItems(recipe, BuildInnerPackage(recipe), false));
        case Hostile::Version2: {
            PackageRecipe copy = recipe;
            // Only the version differs from a sound package built from the same recipe.
            copy.version = "2";
            return BuildMaterialPackage(copy);
        }
        case Hostile::CaseCollision: {
            PackageRecipe copy = recipe;
            // On a case-insensitive file system, Brush/a.png and brush/a.png land on one file, as
            // do Pen.ini and pen.ini. The contents "upper" and "lower" show which one was kept.
            copy.innerItems = {{"Brush/", "", false, true},
                               {"Brush/a.png", "upper", false, true},
                               {"brush/a.png", "lower", false, true},
                               {"Pen.ini", "upper", false, true},
                               {"pen.ini", "lower", false, true}};
            return BuildMaterialPackage(copy);
        }
        case Hostile::OuterZipSlip: {
            std::vector<ZipItem> items = OuterItems(recipe, BuildInnerPackage(recipe), true);
            // These escaping names sit in the outer archive, after the inner package and the
            // thumbnail.
            items.push_back({"../../escaped.txt", "x", false, true});
            items.push_back({"..\\..\\escaped.txt", "x", false, true});
            return BuildZip(items);
        }
        case Hostile::ZipBomb:
            return BuildZip(OuterItems(recipe, InnerWith(recipe, {Bomb("brush/bomb.bin")}), true));
        case Hostile::OuterZipBomb: {
            std::vector<ZipItem> items = OuterItems(recipe, BuildInnerPackage(recipe), true);
            items.push_back(Bomb("bomb.bin"));
            return BuildZip(items);
        }
    }
    // Only a value outside the enumerators reaches this line.
    return std::string();
}

std::vector<Hostile> AllHostileKinds() {
    // Lists all 13 kinds in declaration order. A new kind must be added here and in HostileName
    // before a name can select it.
    return {Hostile::ZipSlip,   Hostile::Backslash,          Hostile::AbsolutePath, Hostile::Colon,
            Hostile::EmptyName, Hostile::Truncated,          Hostile::NotZip,       Hostile::MissingDescription,
            Hostile::Version2,  Hostile::CaseCollision,      Hostile::OuterZipSlip, Hostile::ZipBomb,
            Hostile::OuterZipBomb};
}

// These are the strings the tool's --variant option is compared against.
const char* HostileName(Hostile kind) {
    switch (kind) {
        case Hostile::ZipSlip: return "zip-slip";
        case Hostile::Backslash: return "backslash";
        case Hostile::AbsolutePath: return "absolute";
        case Hostile::Colon: return "colon";
        case Hostile::EmptyName: return "empty-name";
        case Hostile::Truncated: return "truncated";
        case Hostile::NotZip: return "not-zip";
        case Hostile::MissingDescription: return "no-description";
        case Hostile::Version2: return "version-2";
        case Hostile::CaseCollision: return "case-collision";
        case Hostile::OuterZipSlip: return "outer-zip-slip";
        case Hostile::ZipBomb: return "zip-bomb";
        case Hostile::OuterZipBomb: return "outer-zip-bomb";
    }
    return "";
}

}  // namespace mtpackage
