// Drives modal dialogs from inside their own modal loop: while a test shows
// a dialog, a thread timer finds the open content dialog and runs the test's
// steps on it, one per tick. A watchdog ends a dialog that stays open, so a
// test never waits on a window.
#pragma once

#include <functional>
#include <vector>

#include "message_pump.h"
#include "window/translucent_dialog.h"

namespace dialog_test {

using Step = std::function<void(CStandardDialog* content)>;

struct DriveResult {
    size_t stepsRun = 0;
    bool timedOut = false;
};

// Calls show (which runs a dialog modally) and runs the steps while the
// dialog is open. The watchdog only ends a dialog that stays open, so its
// time is far beyond what the steps take on a loaded machine.
DriveResult Drive(std::vector<Step> steps, const std::function<void()>& show, unsigned timeoutMs = 20000);

// The visible content dialog of this thread, or null.
CStandardDialog* FindOpenContent();

// The button's own click (press and release), as a mouse click gives it.
Step Click(int id);
// A key press through the modal loop's dialog keyboard rules.
Step Key(unsigned virtualKey);
// Holds the steps after it back until ready() is true (checked each tick).
Step WaitFor(std::function<bool(CStandardDialog* content)> ready);

// Lets posted messages arrive for a while (outside a modal loop).
using testing_support::PumpFor;

}  // namespace dialog_test
