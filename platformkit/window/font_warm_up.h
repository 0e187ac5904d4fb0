// The first use of a font in a process sets up the system's font tables
// (under Wine, its whole font list and configuration), and a program's first
// dialog meets that on its window's thread. CFontWarmUp measures a face on a
// worker meanwhile, so that the dialog finds the tables ready.
//
// Promises: the worker only creates, measures and frees a font on a memory
// device context of its own; the destructor waits for it. Refuses nothing:
// a face the system lacks is measured as its substitute, and without a
// thread the warm-up is skipped (it only saves time).
#pragma once

#include <string>
#include <thread>

class CFontWarmUp {
public:
    CFontWarmUp(const std::string& face, int points);
    ~CFontWarmUp();
    CFontWarmUp(const CFontWarmUp&) = delete;
    CFontWarmUp& operator=(const CFontWarmUp&) = delete;

private:
    std::thread worker_;
};
