// window.external as COM callers other than JScript reach it: argument
// kinds, counts and flags, and what a detached bridge answers. And the
// pages with the program's own browser host, which this machine's Wine may
// or may not be able to make: either way the page opens and closes cleanly.
#include <gtest/gtest.h>

#include "detail_windows.h"
#include "page_resource.h"
#include "platform_settings.h"
#include "text_encoding.h"
#include "page_test_support.h"
#include "ul_web_ct_dlg.h"
#include "web/script_dispatch.h"

namespace {

struct Calls {
    std::vector<std::vector<std::wstring>> seen;
};

CScriptDispatch* MakeBridge(Calls* calls, bool* allowed) {
    return new CScriptDispatch(
        {{L"oneArg", 1, [calls](const std::vector<std::wstring>& a) { calls->seen.push_back(a); }},
         {L"twoArgs", 2, [calls](const std::vector<std::wstring>& a) { calls->seen.push_back(a); }},
         {L"throws", 0, [](const std::vector<std::wstring>&) { throw 1; }}},
        [allowed] { return *allowed; });
}

DISPID IdOf(IDispatch* bridge, const wchar_t* name, HRESULT* outcome = nullptr) {
    std::wstring copy = name;
    LPOLESTR names[] = {&copy[0]};
    DISPID id = 0;
    HRESULT hr = bridge->GetIDsOfNames(IID_NULL, names, 1, LOCALE_SYSTEM_DEFAULT, &id);
    if (outcome) *outcome = hr;
    return id;
}

HRESULT Invoke(IDispatch* bridge, DISPID id, WORD flags, std::vector<VARIANT> args) {
    // The last argument first, as callers lay them out.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPPARAMS params = {reversed.empty() ? nullptr : reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    VARIANT result;
    ::VariantInit(&result);
    UINT argError = 0;
    return bridge->Invoke(id, IID_NULL, LOCALE_SYSTEM_DEFAULT, flags, &params, &result, nullptr, &argError);
}

VARIANT Number(LONG value) {
    VARIANT v;
    ::VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}

VARIANT Text(const wchar_t* text) {
    VARIANT v;
    ::VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = ::SysAllocString(text);
    return v;
}

VARIANT Boolean(bool value) {
    VARIANT v;
    ::VariantInit(&v);
    v.vt = VT_BOOL;
    v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
}

TEST(ScriptBridge, NamesCountsFlagsAndArgumentKinds) {
    Calls calls;
    bool allowed = true;
    CScriptDispatch* bridge = MakeBridge(&calls, &allowed);
    HRESULT found = S_OK;
    EXPECT_EQ(IdOf(bridge, L"oneArg"), IdOf(bridge, L"ONEARG"));
    IdOf(bridge, L"missing", &found);
    EXPECT_EQ(DISP_E_UNKNOWNNAME, found);
    DISPID one = IdOf(bridge, L"oneArg"), two = IdOf(bridge, L"twoArgs");

    EXPECT_EQ(S_OK, Invoke(bridge, one, DISPATCH_METHOD, {Text(L"id")}));
    EXPECT_EQ(S_OK, Invoke(bridge, one, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {Number(42)}));
    EXPECT_EQ(S_OK, Invoke(bridge, two, DISPATCH_METHOD, {Boolean(true), Text(L"素材")}));
    ASSERT_EQ(3u, calls.seen.size());
    EXPECT_EQ(std::vector<std::wstring>{L"id"}, calls.seen[0]);
    EXPECT_EQ(std::vector<std::wstring>{L"42"}, calls.seen[1]);
    EXPECT_EQ((std::vector<std::wstring>{L"true", L"素材"}), calls.seen[2]);

    struct Refused {
        DISPID id;
        WORD flags;
        size_t argCount;
        HRESULT expected;
    } refused[] = {
        {one, DISPATCH_METHOD, 0, DISP_E_BADPARAMCOUNT},
        {one, DISPATCH_METHOD, 2, DISP_E_BADPARAMCOUNT},
        {one, DISPATCH_PROPERTYPUT, 1, DISP_E_MEMBERNOTFOUND},
        {one, DISPATCH_PROPERTYGET, 1, DISP_E_MEMBERNOTFOUND},
        {99, DISPATCH_METHOD, 1, DISP_E_MEMBERNOTFOUND},
        {0, DISPATCH_METHOD, 1, DISP_E_MEMBERNOTFOUND},
        {IdOf(bridge, L"throws"), DISPATCH_METHOD, 0, DISP_E_EXCEPTION},
    };
    for (const Refused& r : refused) {
        std::vector<VARIANT> args;
        for (size_t i = 0; i < r.argCount; ++i) args.push_back(Text(L"x"));
        EXPECT_EQ(r.expected, Invoke(bridge, r.id, r.flags, args)) << r.id << " " << r.flags;
    }
    // An argument without a text form.
    VARIANT nothing;
    ::VariantInit(&nothing);
    nothing.vt = VT_NULL;
    EXPECT_EQ(DISP_E_TYPEMISMATCH, Invoke(bridge, one, DISPATCH_METHOD, {nothing}));
    // No parameters at all.
    EXPECT_EQ(DISP_E_BADPARAMCOUNT, bridge->Invoke(one, IID_NULL, 0, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(3u, calls.seen.size());

    // Refused while the page's document is not trusted, and after the page went.
    allowed = false;
    EXPECT_EQ(E_ACCESSDENIED, Invoke(bridge, one, DISPATCH_METHOD, {Text(L"id")}));
    allowed = true;
    bridge->Detach();
    EXPECT_EQ(DISP_E_MEMBERNOTFOUND, Invoke(bridge, one, DISPATCH_METHOD, {Text(L"id")}));
    EXPECT_EQ(3u, calls.seen.size());
    bridge->Release();
}

TEST(PageHost, ProgramsBrowserHostOpensAndClosesThePagesCleanly) {
    page_test::UseTestHosts();
    page_test::ParentWindow parent;
    for (int round = 0; round < 2; ++round) {
        CUlWebCtDlg container(IDD_MATERIAL_DETAIL_CONTAINER, parent.hwnd());
        ASSERT_TRUE(container.Create());
        container.ShowWindow(SW_SHOW);
        page_test::PumpFor(100);
        ASSERT_NE(nullptr, container.GetErrorPage());
        ASSERT_NE(nullptr, container.GetLoadingPage());
        // No content page in the base container; the pages may or may not
        // have a browser here.
        EXPECT_EQ(nullptr, container.GetContentPage());
    }
}

// With the WebBrowser control itself (this Wine makes one, though without
// an HTML engine it renders nothing and every load fails): the container
// goes through the loading page to its error page for an address where
// nothing answers, and a top-level navigation away from the platform is
// cancelled before it starts.
TEST(PageHost, ContainerWithTheProgramsBrowserShowsTheErrorPageForADeadAddress) {
    page_test::UseTestHosts();
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExA(HKEY_CURRENT_USER, platform_settings::kProgramRegistryKey, 0, nullptr,
                                               0, KEY_WRITE, nullptr, &key, nullptr));
    const char deadHost[] = "127.0.0.1:1";
    ::RegSetValueExA(key, platform_settings::kServiceHostValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(deadHost),
                     sizeof(deadHost));
    ::RegCloseKey(key);

    page_test::ParentWindow parent;
    CMaterialDetailDlg container(parent.hwnd());
    container.SetUrl("http://127.0.0.1:1/client/tool/detail/5330120312345601");
    ASSERT_TRUE(container.Create());
    container.ShowWindow(SW_SHOW);
    IPageBrowser* browser = container.GetContentPage()->GetBrowser();
    if (!browser) GTEST_SKIP() << "no WebBrowser control on this machine";
    // At the latest when the container's own 15 s limit for a page that
    // never loads runs out; the wait leaves room for a fresh Wine prefix,
    // which takes its time over the control's first start.
    EXPECT_TRUE(page_test::PumpUntil([&] { return container.GetErrorPage()->IsWindowVisible() != FALSE; }, 60000));
    EXPECT_FALSE(container.GetContentPage()->IsWindowVisible());

    // Away from the platform: cancelled, so no loading page and no error.
    container.GetErrorPage()->ShowWindow(SW_HIDE);
    container.GetContentPage()->ShowWindow(SW_SHOW);
    browser->Navigate(L"http://127.0.0.1:2/elsewhere");
    page_test::PumpFor(800);
    EXPECT_TRUE(container.GetContentPage()->IsWindowVisible());
    EXPECT_FALSE(container.GetErrorPage()->IsWindowVisible());
    EXPECT_FALSE(container.GetLoadingPage()->IsWindowVisible());
}

}  // namespace
