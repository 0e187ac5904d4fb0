// What the pages hand the main window with WM_PAY_POINTS_REQUEST and
// WM_USAGE_COUNT, valid during the one SendMessage that carries it, and what
// the user information manager posts from them.
#pragma once

#include <string>

// What an item costs, for the main window to take from the user's points.
struct tagPayPointsRequest {
    std::string id;    // the material's or tutorial's id
    std::string kind;  // "material" or "course"
    int points = 0;
};

// A use of an item, for the main window to count on the platform.
struct tagUsageCountRequest {
    std::string id;        // the six-digit serial of the material id
    std::string action;    // "download"
    std::string category;  // "material"
};
