// The installer side of an NSIS plug-in call, written from what the
// installer hands a plug-in function:
//   void __cdecl function(HWND parent, int size, TCHAR* variables,
//                         stack_t** stackTop, void* extra)
// - size is the length in characters of every text the installer keeps;
// - variable i is the text at variables + i * size ($R0 is 10, $R5 15,
//   $INSTDIR 21);
// - the stack is a list of entries {next, text[size]}, each allocated with
//   GlobalAlloc; whoever pops an entry frees it.
// One source serves both installer flavours: TCHAR is wchar_t for the
// Unicode installers and char for the ANSI ones.
#pragma once

#include <windows.h>
#include <tchar.h>

#include <string>

typedef std::basic_string<TCHAR> tstring;

struct stack_t {
    stack_t* next;
    TCHAR text[1];  // size characters in truth
};

// Variable indexes.
const int kVarR0 = 10;
const int kVarR5 = 15;
const int kVarInstDir = 21;

// One call of a plug-in function: what the installer passed, with the
// operations on its stack and variables. Every copy is bounded by the
// installer's text size and zero-terminated.
class PluginCall {
public:
    PluginCall(HWND parent, int size, TCHAR* variables, stack_t** stackTop)
        : parent_(parent), size_(size), variables_(variables), stackTop_(stackTop) {}

    HWND parent() const { return parent_; }

    // Takes the top text off the stack and frees its entry; an empty stack
    // (or none) gives an empty text.
    tstring PopString();
    // Takes the top text and reads it with the number rule.
    int PopNumber();

    // The variable's text (empty for an index outside the installer's set
    // or when there are no variables).
    tstring GetVariable(int index) const;
    // Writes the text into the variable, cut to the text size.
    void SetVariable(int index, const tstring& value);

private:
    TCHAR* VariableAt(int index) const;

    HWND parent_;
    int size_;
    TCHAR* variables_;
    stack_t** stackTop_;
};

// The installer's number rule: "0x" or "0X" and hexadecimal digits, a
// leading "0" and octal digits, or decimal digits with an optional leading
// "-". Reading stops at the first other character; no digits give 0.
// Larger values wrap as 32-bit numbers do.
int ParseInstallerNumber(const tstring& text);
