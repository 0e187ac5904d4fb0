// A program for the process tests to find and end: it only waits (at most a
// minute, so a failed test leaves nothing running for long).
#include <windows.h>

int main() {
    Sleep(60000);
    return 0;
}
