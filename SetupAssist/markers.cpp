/*
 * Returns the slice between two markers: with start "[", end "]" and text "a[bc]d" the result is
 * "bc".
 */
#include "markers.h"

tstring ExtractBetweenMarkers(const tstring& startMarker, const tstring& endMarker, const tstring& text) {
    const size_t start = text.find(startMarker);
    if (start == tstring::npos) return _T("-1");
    const tstring rest = text.substr(start + startMarker.size());
    const size_t end = rest.find(endMarker);
    if (end == tstring::npos) return _T("-1");
    return rest.substr(0, end);
}
