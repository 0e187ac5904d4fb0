// What an NSIS installer hands a plug-in function, built by a test: the
// text size, the variables and the stack of GlobalAlloc'ed entries, for
// either installer flavour (Char is wchar_t for Unicode, char for ANSI).
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

template <typename Char>
class InstallerHost {
public:
    using Text = std::basic_string<Char>;
    using Function = void(__cdecl*)(HWND, int, Char*, void**, void*);

    static const int kVariableCount = 25;

    explicit InstallerHost(int size = 1024) : size_(size), variables_(static_cast<size_t>(size) * kVariableCount + 1) {}
    ~InstallerHost() {
        while (top_) {
            Entry* next = top_->next;
            GlobalFree(top_);
            top_ = next;
        }
    }
    InstallerHost(const InstallerHost&) = delete;
    InstallerHost& operator=(const InstallerHost&) = delete;

    // Pushes the texts so that the first one ends on top, as a script's
    // plug-in call line does. Each is cut to the text size.
    void PushArguments(const std::vector<Text>& texts) {
        for (auto it = texts.rbegin(); it != texts.rend(); ++it) Push(*it, true);
    }
    // One entry filled to the last character, without a terminator.
    void PushUnterminated(const Text& text) { Push(text, false); }

    void SetVariable(int index, const Text& value) {
        Text cut = value.substr(0, static_cast<size_t>(size_ - 1));
        Char* variable = &variables_[static_cast<size_t>(index) * static_cast<size_t>(size_)];
        std::fill(variable, variable + size_, Char(0));
        cut.copy(variable, cut.size());
    }
    Text Variable(int index) const { return Text(&variables_[static_cast<size_t>(index) * static_cast<size_t>(size_)]); }
    // A character of the whole variable area, to see that nothing was
    // written past a variable's end.
    Char RawVariableChar(size_t position) const { return variables_[position]; }

    size_t StackDepth() const {
        size_t depth = 0;
        for (Entry* e = top_; e; e = e->next) ++depth;
        return depth;
    }

    void Call(Function function, HWND parent = nullptr) {
        function(parent, size_, variables_.data(), reinterpret_cast<void**>(&top_), nullptr);
    }

    int size() const { return size_; }

private:
    struct Entry {
        Entry* next;
        Char text[1];
    };

    void Push(const Text& text, bool terminated) {
        const size_t bytes = offsetof(Entry, text) + static_cast<size_t>(size_) * sizeof(Char);
        Entry* entry = static_cast<Entry*>(GlobalAlloc(GPTR, bytes));
        const size_t limit = static_cast<size_t>(terminated ? size_ - 1 : size_);
        Text cut = text.substr(0, limit);
        cut.copy(entry->text, cut.size());
        entry->next = top_;
        top_ = entry;
    }

    int size_;
    std::vector<Char> variables_;
    Entry* top_ = nullptr;
};
