/*
 * Decides from version strings which kind of update applies and which list entries must be
 * fetched. SplitFields parses versions into numeric fields, and CompareVersions orders them.
 * DecideUpdateType checks the lowest allowed version, then the major version, then the
 * sub-version. It returns kCompareFailed as soon as a version it needs cannot be parsed.
 */
#include "version_rule.h"

#include <vector>

#include "wide_text.h"

namespace {

bool SplitFields(const std::wstring& version, std::vector<unsigned long long>* fields) {
    fields->clear();
    if (version.empty()) return false;
    unsigned long long value = 0;
    size_t digits = 0;
    // The loop runs one past the end so that the last field is closed like one ended by a dot. An
    // empty field, as in "1..2", ".1" or "1.", fails.
    for (size_t i = 0; i <= version.size(); ++i) {
        if (i == version.size() || version[i] == L'.') {
            if (digits == 0) return false;
            fields->push_back(value);
            value = 0;
            digits = 0;
            continue;
        }
        wchar_t c = version[i];
        // Allowing at most nine digits per field keeps each value below 10^9, so it cannot
        // overflow. "1234567890" fails.
        if (c < L'0' || c > L'9' || ++digits > 9) return false;
        value = value * 10 + static_cast<unsigned>(c - L'0');
    }
    return true;
}

}  // namespace

bool CompareVersions(const std::wstring& a, const std::wstring& b, int* order) {
    std::vector<unsigned long long> left, right;
    if (!SplitFields(a, &left) || !SplitFields(b, &right)) return false;
    size_t count = left.size() > right.size() ? left.size() : right.size();
    // The shorter version is padded with zero fields, so "1.2" against "1.2.0" gives order 0.
    left.resize(count, 0);
    right.resize(count, 0);
    *order = 0;
    for (size_t i = 0; i < count && *order == 0; ++i) {
        if (left[i] != right[i]) *order = left[i] < right[i] ? -1 : 1;
    }
    return true;
}

UpdateType DecideUpdateType(const std::wstring& installedMajor, const std::wstring& installedSub,
                            const CUVersionList& fresh) {
    int lowAgainstInstalled = 0, remoteAgainstInstalled = 0;
    // A list without a lowest version forces nothing.
    if (!fresh.lowversion.empty() && !CompareVersions(fresh.lowversion, installedMajor, &lowAgainstInstalled)) {
        return kCompareFailed;
    }
    if (lowAgainstInstalled > 0) return kForcedPackage;
    if (!CompareVersions(fresh.mversion, installedMajor, &remoteAgainstInstalled)) return kCompareFailed;
    if (remoteAgainstInstalled > 0) return kOptionalPackage;
    if (remoteAgainstInstalled < 0) return kUpToDate;  // installed is newer
    int subOrder = 0;
    // Sub-versions are compared only when the majors are equal, and a list sub-version that is
    // equal or lower is up to date.
    if (!CompareVersions(fresh.subversion, installedSub, &subOrder)) return kCompareFailed;
    return subOrder > 0 ? kSmallUpdate : kUpToDate;
}

CUDownloadList BuildDownloadList(const std::wstring& baseUrl, const std::vector<CUListEntry>& fresh,
                                 const std::vector<CUListEntry>& baseline) {
    CUDownloadList list;
    for (size_t i = 0; i < fresh.size(); ++i) {
        const CUListEntry& entry = fresh[i];
        // Entries are matched with the baseline by position only. Inserting one entry early in the
        // list makes every later entry differ, so all of them are fetched again.
        bool unchanged = i < baseline.size() && baseline[i].name == entry.name && baseline[i].hash == entry.hash;
        if (unchanged) continue;
        // Names that differ only in case share one key, so the later entry replaces the earlier
        // one. A base "u" and hash h give the URL "u/h".
        list[ToLower(entry.name)] = {baseUrl + L"/" + entry.hash, entry.name, entry.hash};
    }
    return list;
}
