// The tool folders of the drawing programs' settings folders, one per tool,
// in the programs' own order. A tool kind n installs into entry n-1.
#include "mt_soft_helper.h"

namespace {

// Example: kind 1 installs into "Pen" and kind 45 into "Operation". Inserting an entry would move
// every later kind to another folder.
const char* const kPenrikTools[] = {
    "Pen",          "Pencil",        "Marker",       "Brush",         "Watercolor",   "Oil",
    "Airbrush",     "Spray",         "Eraser",       "Blend",         "Smudge",       "Fill",
    "Gradient",     "Pattern",       "Decoration",   "Text",          "Balloon",      "Frame",
    "Ruler",        "Perspective",   "Symmetry",     "Line",          "Curve",        "Polyline",
    "Rectangle",    "Ellipse",       "Polygon",      "Selection",     "Lasso",        "Magic Wand",
    "Move",         "Transform",     "Zoom",         "Hand",          "Rotate",       "Eyedropper",
    "Tone",         "Hatching",      "Effect Line",  "Speed Line",    "Focus Line",   "Flash",
    "Correction",   "Vector Eraser", "Operation"};

// The same names sit at other positions than in Penrik: kind 3 is "Brush" here but "Marker" there.
const char* const kSabloTools[] = {
    "Pen",         "Pencil",      "Brush",        "Watercolor",  "Oil",        "Pastel",
    "Crayon",      "Charcoal",    "Airbrush",     "Spray",       "Eraser",     "Blend",
    "Smudge",      "Blur",        "Sharpen",      "Dodge",       "Burn",       "Fill",
    "Gradient",    "Pattern",     "Texture",      "Text",        "Shape",      "Line",
    "Curve",       "Ruler",       "Perspective",  "Symmetry",    "Selection",  "Lasso",
    "Magic Wand",  "Move",        "Transform",    "Liquify",     "Zoom",       "Hand",
    "Rotate",      "Eyedropper",  "Clone",        "Operation"};

// These asserts stop the build when an entry is added or removed without this count changing,
// since ToolFolderCount takes its counts from sizeof.
static_assert(sizeof kPenrikTools / sizeof kPenrikTools[0] == 45, "Penrik has 45 tool folders");
static_assert(sizeof kSabloTools / sizeof kSabloTools[0] == 40, "Sablo has 40 tool folders");

}  // namespace

// Any program code other than the two known ones has no tool folders and gives 0.
int ToolFolderCount(int programCode) {
    if (programCode == kProgramPenrik) return static_cast<int>(sizeof kPenrikTools / sizeof kPenrikTools[0]);
    if (programCode == kProgramSablo) return static_cast<int>(sizeof kSabloTools / sizeof kSabloTools[0]);
    return 0;
}

// Example: (433, 39) gives "Operation". (433, 40), and any index for an unknown program, give
// nullptr, because the count check runs before a table is chosen.
const char* ToolFolderName(int programCode, int index) {
    if (index < 0 || index >= ToolFolderCount(programCode)) return nullptr;
    return programCode == kProgramPenrik ? kPenrikTools[index] : kSabloTools[index];
}
