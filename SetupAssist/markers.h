// Cutting a text out of a longer one.
#pragma once

#include "nsis_plugin.h"

// The part of the text after the first start marker and before the first
// end marker that follows it; "-1" when either is missing. An empty start
// marker is found at the beginning, an empty end marker right after the
// start marker.
tstring ExtractBetweenMarkers(const tstring& startMarker, const tstring& endMarker, const tstring& text);
