// The store page's status queries with many listed ids, and what they cost
// the window's thread:
//
//   store_status_bench [IDS] [STORED]
//
// Output lines: "query_s" (the status query of IDS ids, STORED of them with
// rows, as a worker runs it), "answer_step_ms" (what the window's thread
// does with one answer: the status text and the page function's call),
// "page_calls_ms" (responseListIds and endLoadPage on the window's thread),
// "longest_wait_ms" (the longest the window's thread did not answer a probe
// thread's messages while the page made both calls and took the answer)
// and "answered_s" (from the first call to the answer: only the newest
// query's answer reaches the page, here endLoadPage's). The data
// root lives in a scratch folder; the page's browser is the page tests'
// fake, with a script that takes the answers.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "bench_clock.h"
#include "fake_page_browser.h"
#include "material_data_root.h"
#include "material_web_dlg.h"
#include "mt_db_tab_helper.h"
#include "web/script_dispatch.h"
#include "window/dialog.h"

namespace {

// A page script of one function, "getIdsStatus", that counts its calls.
CScriptDispatch* CountingScript(std::atomic<int>* answers) {
    return new CScriptDispatch({{L"getIdsStatus", 1, [answers](const std::vector<std::wstring>&) { ++*answers; }}},
                               [] { return true; });
}

std::string IdOf(int i) {
    char id[17];
    wsprintfA(id, "53301203%06d01", i);
    return id;
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int stored = argc > 2 ? std::atoi(argv[2]) : 2000;
    MaterialDataRoot root("store_status_bench");

    CMtDlTabArray rows;
    std::string ids;
    for (int i = 0; i < count; ++i) {
        if (i) ids += ",";
        ids += IdOf(i);
        if (i < stored) {
            CMtDlTabStruct row;
            row.SetId(IdOf(i));
            row.SetStatus(i % 9);
            row.SetType("53301203");
            rows.push_back(row);
        }
    }
    CMtDbDlTabHelper().WriteRecords(rows);

    LARGE_INTEGER start = Now();
    CMtDlTabArray answer = CMaterialNagWebDlg::QueryIdsStatus(ids);
    std::printf("query_s %.3f\n", Seconds(start, Now()));
    std::printf("rows %u\n", static_cast<unsigned>(answer.size()));
    std::atomic<int> answers(0);
    CScriptDispatch* script = CountingScript(&answers);
    // What the window's thread does with one answer: the status text and
    // the page's function.
    start = Now();
    std::string text = CMaterialNagWebDlg::FormatIdsStatus(answer);
    CUlDHtmlDialog::CallPageFunction(script, "getIdsStatus", {text});
    std::printf("answer_step_ms %.1f\n", Seconds(start, Now()) * 1000.0);
    answers = 0;

    FakeBrowserFactory browsers;
    HWND frame = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 708, 458, nullptr, nullptr, nullptr, nullptr);
    std::unique_ptr<CUMaterialWebDlg> store(new CUMaterialWebDlg(frame));
    store->SetOwnerWnd(frame);
    if (!store->Create() || !store->GetMaterialPage()) {
        std::fprintf(stderr, "the store page could not be made\n");
        return 1;
    }
    CMaterialNagWebDlg* page = store->GetMaterialPage();
    browsers.ForWindow(page->m_hWnd)->script = script;

    // The probe asks the window's thread for an answer over and over; the
    // longest round trip is the longest the thread was busy.
    std::atomic<bool> probing(true), probeEnded(false);
    std::atomic<long long> longestMicros(0);
    HWND target = page->m_hWnd;
    std::thread probe([&] {
        while (probing) {
            LARGE_INTEGER sent = Now();
            DWORD_PTR ignored = 0;
            ::SendMessageTimeoutA(target, WM_NULL, 0, 0, SMTO_NORMAL, 120000, &ignored);
            long long micros = static_cast<long long>(Seconds(sent, Now()) * 1e6);
            if (micros > longestMicros) longestMicros = micros;
            ::Sleep(1);
        }
        probeEnded = true;
    });
    // Pumps while the probe starts.
    const DWORD settled = ::GetTickCount() + 50;
    ::SetTimer(nullptr, 0, 10, nullptr);  // wakes the loop to look at the clock
    RunMessageLoopUntil([&] { return ::GetTickCount() >= settled; });
    longestMicros = 0;

    start = Now();
    page->responseListIds(ids);
    page->endLoadPage();
    double callsMs = Seconds(start, Now()) * 1000.0;
    const DWORD deadline = ::GetTickCount() + 120000;
    RunMessageLoopUntil([&] { return answers >= 1 || ::GetTickCount() > deadline; });
    double answeredS = Seconds(start, Now());
    probing = false;
    // The probe's last message needs the loop to answer it.
    RunMessageLoopUntil([&] { return probeEnded.load(); });
    probe.join();

    std::printf("page_calls_ms %.1f\n", callsMs);
    std::printf("longest_wait_ms %.1f\n", static_cast<double>(longestMicros) / 1000.0);
    std::printf("answered_s %.3f\n", answeredS);
    std::printf("answers %d\n", static_cast<int>(answers));
    store.reset();
    ::DestroyWindow(frame);
    script->Release();
    return answers == 1 ? 0 : 1;
}
