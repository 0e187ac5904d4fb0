/*
 * Wraps the raw arguments of an NSIS plug-in call. Texts come off a linked stack of fixed-size
 * entries, variables are fixed-size slots in one block, and numbers are read with the installer's
 * prefix rules through DigitValue and ReadDigits.
 */
#include "nsis_plugin.h"

namespace {

// The installer's variables: $0-$9, $R0-$R9, then $CMDLINE, $INSTDIR,
// $OUTDIR, $EXEDIR, $LANGUAGE.
const int kVariableCount = 25;

int DigitValue(TCHAR c, unsigned base) {
    unsigned value;
    if (c >= _T('0') && c <= _T('9')) value = static_cast<unsigned>(c - _T('0'));
    else if (c >= _T('a') && c <= _T('f')) value = static_cast<unsigned>(c - _T('a')) + 10;
    else if (c >= _T('A') && c <= _T('F')) value = static_cast<unsigned>(c - _T('A')) + 10;
    else return -1;
    // A digit outside the base, such as '8' in octal or 'a' in decimal, gives -1 and ends the
    // read.
    return value < base ? static_cast<int>(value) : -1;
}

unsigned ReadDigits(const tstring& text, size_t start, unsigned base) {
    unsigned value = 0;
    for (size_t i = start; i < text.size(); ++i) {
        int digit = DigitValue(text[i], base);
        if (digit < 0) break;
        // Unsigned arithmetic, so an overflow wraps instead of being undefined.
        value = value * base + static_cast<unsigned>(digit);
    }
    return value;
}

}  // namespace

tstring PluginCall::PopString() {
    if (!stackTop_ || !*stackTop_) return tstring();
    stack_t* top = *stackTop_;
    *stackTop_ = top->next;
    // Copies the whole entry of size characters and then cuts at the first zero, so the read never
    // goes past the entry.
    tstring text(top->text, size_ > 0 ? static_cast<size_t>(size_) : 0);
    text.resize(text.find(_T('\0')) == tstring::npos ? text.size() : text.find(_T('\0')));
    // The one who pops an entry owns it, so it is freed here once its text is copied.
    GlobalFree(top);
    return text;
}

int PluginCall::PopNumber() { return ParseInstallerNumber(PopString()); }

TCHAR* PluginCall::VariableAt(int index) const {
    if (!variables_ || size_ <= 0 || index < 0 || index >= kVariableCount) return nullptr;
    return variables_ + static_cast<size_t>(index) * static_cast<size_t>(size_);
}

tstring PluginCall::GetVariable(int index) const {
    const TCHAR* variable = VariableAt(index);
    if (!variable) return tstring();
    size_t length = 0;
    while (length < static_cast<size_t>(size_) && variable[length]) ++length;
    return tstring(variable, length);
}

void PluginCall::SetVariable(int index, const tstring& value) {
    TCHAR* variable = VariableAt(index);
    if (!variable) return;
    // Leaves room for the terminating zero: with size 1024, a 2000-character value keeps 1023
    // characters.
    const size_t length = value.size() < static_cast<size_t>(size_ - 1) ? value.size() : static_cast<size_t>(size_ - 1);
    value.copy(variable, length);
    variable[length] = _T('\0');
}

int ParseInstallerNumber(const tstring& text) {
    unsigned value;
    if (text.size() >= 2 && text[0] == _T('0') && (text[1] == _T('x') || text[1] == _T('X'))) {
        value = ReadDigits(text, 2, 16);
    } else if (!text.empty() && text[0] == _T('0')) {
        value = ReadDigits(text, 1, 8);
    } else if (!text.empty() && text[0] == _T('-')) {
        // Negating in unsigned keeps the wrap defined: "-5" gives 4294967291, which the final cast
        // turns back into -5.
        value = 0u - ReadDigits(text, 1, 10);
    } else {
        value = ReadDigits(text, 0, 10);
    }
    return static_cast<int>(value);
}
