// The updater's command line: eight positional arguments, each possibly in
// double quotes; a missing one reads as empty text.
//   1 main program's executable   2 URL of files.xml   3 installed version
//   4 update preference           5 main program's pipe 6 always-show flag
//   7 window title                8 self-copy mark ("1", only in the copy)
#pragma once

#include <string>
#include <vector>

enum UpdatePreference : int {
    kPreferenceAsk = 0,
    kPreferenceUpdate = 1,
    kPreferenceNever = 2,
};

constexpr size_t kMainProgramArgumentCount = 7;

class CUCommandLine {
public:
    // The whole command line as the system gives it (program name first).
    bool Parse(const wchar_t* commandLine);
    // The arguments without the program name.
    void SetArguments(const std::vector<std::wstring>& arguments) { arguments_ = arguments; }

    size_t Count() const { return arguments_.size(); }
    // 1-based; empty when missing.
    std::wstring Argument(size_t number) const;

    // Argument 1: the text before its last "\" and the text between that and
    // a final ".exe" (exact case). Without ".exe" the whole text is the
    // folder and the name is empty.
    std::wstring MainProgramFolder() const;
    std::wstring MainProgramName() const;
    // folder\name.exe, or empty when the name is empty.
    std::wstring MainProgramPath() const;

    std::wstring ListUrl() const { return Argument(2); }
    // The update server's tip page: "/client/updatetip/" on the scheme, host
    // and port of argument 2; empty when it names no plain host.
    std::wstring TipPageUrl() const;
    // Argument 3 without "v"/"V": up to its second "."; and between its
    // second-last and its last ".". 1.2.3.45 gives 1.2 and 3.
    std::wstring MajorVersion() const;
    std::wstring SubVersion() const;
    UpdatePreference Preference() const;
    std::wstring PipeName() const { return Argument(5); }
    bool AlwaysShow() const;
    std::wstring Title() const { return Argument(7); }
    bool IsSelfCopy() const { return !Argument(8).empty(); }

    // Every argument again, each as a blank and the quoted text (quotes and
    // backslashes escaped the way the system splits them again).
    std::wstring RebuiltArguments() const;
    static std::wstring Quote(const std::wstring& argument);

private:
    std::vector<std::wstring> arguments_;
};
