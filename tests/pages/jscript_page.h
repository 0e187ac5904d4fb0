// A page's script without a browser: Windows' JScript engine run through
// IActiveScript, with a host object added as the named item "external" and
// "var window = {external: external};" in front, so that page code calling
// window.external.name(...) reaches the host's IDispatch. The host calls
// the page's functions through the engine's script dispatch, as it calls a
// document's script object.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <string>

#include <activscp.h>

class JScriptPage {
public:
    // external: the object page code reaches as window.external (the page
    // keeps a reference while it lives).
    explicit JScriptPage(IDispatch* external);
    ~JScriptPage();
    JScriptPage(const JScriptPage&) = delete;
    JScriptPage& operator=(const JScriptPage&) = delete;

    bool IsReady() const { return parse_ != nullptr; }
    // Runs script text (UTF-8); false with LastError() set on a script error.
    bool Run(const std::string& code);
    // The value of an expression as text ("" on error).
    std::string Eval(const std::string& expression);
    // The engine's script dispatch, with a reference for the caller.
    IDispatch* GetScriptDispatch();
    const std::string& LastError() const { return lastError_; }

    class Site;

private:
    Site* site_ = nullptr;
    IActiveScript* engine_ = nullptr;
    IActiveScriptParse* parse_ = nullptr;
    std::string lastError_;
};
