// The plug-in functions the installer script calls as SetupAssist::<name>.
// Arguments come off the installer's stack in the order the script writes
// them; results go to $R0 or $R5.
#include <windows.h>

#include "disk_space.h"
#include "markers.h"
#include "nsis_plugin.h"
#include "process_finder.h"
#include "window_sizing.h"

// The signature the installer gives every plug-in function; the trailing pointer goes unused.
#define PLUGIN_FUNCTION(name) \
    extern "C" void __cdecl name(HWND parent, int size, TCHAR* variables, stack_t** stackTop, void* /*extra*/)

namespace {

struct Placement {
    int id, x, y, width, height;
};

// Pops in the order id, x, y, width, height; a missing argument reads as an empty text and so as
// 0.
Placement PopPlacement(PluginCall& call) {
    Placement p;
    p.id = call.PopNumber();
    p.x = call.PopNumber();
    p.y = call.PopNumber();
    p.width = call.PopNumber();
    p.height = call.PopNumber();
    return p;
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }

PLUGIN_FUNCTION(SetmyDWindow) {
    PluginCall call(parent, size, variables, stackTop);
    const Placement p = PopPlacement(call);
    PlaceControlOrSizePage(call.parent(), p.id, p.x, p.y, p.width, p.height);
}

PLUGIN_FUNCTION(SetmyWindow) {
    PluginCall call(parent, size, variables, stackTop);
    const Placement p = PopPlacement(call);
    PlaceControlOrSizeWindow(call.parent(), p.id, p.x, p.y, p.width, p.height);
}

PLUGIN_FUNCTION(dirtest) {
    PluginCall call(parent, size, variables, stackTop);
    const tstring required = call.PopString();
    // $R0 gets "1", "0" or "2", as TestFreeSpace decides for the drive of $INSTDIR.
    call.SetVariable(kVarR0, TestFreeSpace(call.GetVariable(kVarInstDir), required));
}

PLUGIN_FUNCTION(findmyprocess) {
    PluginCall call(parent, size, variables, stackTop);
    const tstring name = call.PopString();
    // A process counts only when it has exactly that file name, runs from inside $INSTDIR and is
    // in the installer's session; $R0 gets "1" or "0".
    const bool found = FindProcessIdByExeName(name, call.GetVariable(kVarInstDir)) >= 0;
    call.SetVariable(kVarR0, found ? _T("1") : _T("0"));
}

PLUGIN_FUNCTION(findmystr) {
    PluginCall call(parent, size, variables, stackTop);
    // Pops the start marker, then the end marker, then the text; $R5 gets the part between the
    // markers, or "-1".
    const tstring startMarker = call.PopString();
    const tstring endMarker = call.PopString();
    const tstring text = call.PopString();
    call.SetVariable(kVarR5, ExtractBetweenMarkers(startMarker, endMarker, text));
}

PLUGIN_FUNCTION(killmyprocess) {
    PluginCall call(parent, size, variables, stackTop);
    const tstring name = call.PopString();
    // Ends at most one matching process and writes no result variable.
    EndProcessByExeName(name, call.GetVariable(kVarInstDir));
}

PLUGIN_FUNCTION(tishi) {
    PluginCall call(parent, size, variables, stackTop);
    // Pops nothing and sets no variable.
    MessageBox(nullptr, _T("1234"), _T("4321"), MB_OK);
}
