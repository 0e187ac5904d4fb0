// The store page with the program's own download and install managers
// against the stand-in platform: the stand-in's store page (its data and its
// script) runs in the JScript engine; a click downloads the generator's
// package from the stand-in, records it, and hands it to the install
// manager; every step reaches the page script as a status.
#include <gtest/gtest.h>

#include "cppsqlite3.h"
#include "des_cipher.h"
#include "drawing_programs.h"
#include "fake_page_browser.h"
#include "jscript_page.h"
#include "material_data_root.h"
#include "material_web_dlg.h"
#include "mt_db_tab_helper.h"
#include "mt_package_builder.h"
#include "older_material_table.h"
#include "page_test_support.h"
#include "platform_settings.h"
#include "standin_client.h"
#include "text_encoding.h"

namespace {

const std::string kId = "5330120312345601";

class StoreWithStandinTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseHosts();
        standin_client::Reset();
    }

    // The platform's hosts, with the stand-in as the client service.
    void UseHosts() {
        page_test::UseTestHosts();
        HKEY key = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExA(HKEY_CURRENT_USER, platform_settings::kProgramRegistryKey, 0,
                                                   nullptr, 0, KEY_WRITE, nullptr, &key, nullptr));
        std::string host = standin_client::HostWithPort();
        ::RegSetValueExA(key, platform_settings::kServiceHostValue, 0, REG_SZ,
                         reinterpret_cast<const BYTE*>(host.c_str()), static_cast<DWORD>(host.size() + 1));
        ::RegCloseKey(key);
    }

    // Opens the store with the stand-in's store page loaded.
    void OpenStore() {
        store_.reset(new CUMaterialWebDlg(parent_.hwnd()));
        store_->SetOwnerWnd(main_.hwnd());
        ASSERT_TRUE(store_->Create());
        page_ = store_->GetMaterialPage();
        page_->SetNotifyWnd(main_.hwnd());
        FakePageBrowser* browser = factory_.ForWindow(page_->m_hWnd);
        browser->topUrl = AnsiToWide(standin_client::Url("/client/tool/list/"));

        IDispatch* external = page_->GetExternal();
        script_.reset(new JScriptPage(external));
        external->Release();
        // The store page as the stand-in serves it: its data script, then
        // the page script it includes.
        int status = 0;
        std::string html, pageScript;
        ASSERT_TRUE(standin_client::RawRequest("GET", standin_client::Url("/client/tool/list/"), "", &status, &html));
        ASSERT_TRUE(standin_client::RawRequest("GET", standin_client::Url("/client/pages/page.js"), "", &status,
                                               &pageScript));
        const std::string open = "<script type=\"text/javascript\">";
        size_t begin = html.find(open);
        size_t end = html.find("</script>", begin);
        ASSERT_NE(std::string::npos, end);
        std::string data = html.substr(begin + open.size(), end - begin - open.size());
        ASSERT_TRUE(script_->Run(data + "\n" + pageScript)) << script_->LastError();
        scriptObject_ = script_->GetScriptDispatch();
        browser->script = scriptObject_;
    }

    void TearDown() override {
        store_.reset();
        if (scriptObject_) scriptObject_->Release();
        script_.reset();
    }

    // Records each status the page script receives, in order.
    std::string Statuses() { return script_->Eval("seen"); }
    void RecordStatuses() {
        ASSERT_TRUE(script_->Run("var seen = ''; var shown = getIdsStatus; "
                                 "getIdsStatus = function (t) { var l = eval('(' + t + ')'); "
                                 "for (var i = 0; i < l.length; i++) seen += l[i].status; return shown(t); };"));
    }
    std::string PageStatus(const std::string& id) { return script_->Eval("statusOf('" + id + "')"); }

    MaterialDataRoot root_{"storestandin"};
    FakeBrowserFactory factory_;
    page_test::ParentWindow parent_;
    page_test::FakeMainWindow main_;
    std::unique_ptr<CUMaterialWebDlg> store_;
    CMaterialNagWebDlg* page_ = nullptr;
    std::unique_ptr<JScriptPage> script_;
    IDispatch* scriptObject_ = nullptr;
};

TEST_F(StoreWithStandinTest, ClickDownloadsRecordsAndHandsToTheInstaller) {
    OpenStore();
    RecordStatuses();
    ASSERT_TRUE(script_->Run("actionClick(0)")) << script_->LastError();
    // Downloading (3), installing (4), then the installer's verdict: Penrik
    // is not installed in this test's registry, so back to 1.
    ASSERT_TRUE(page_test::PumpUntil([&] { return Statuses().find("41") != std::string::npos; }, 20000))
        << Statuses();
    EXPECT_EQ(0u, Statuses().find("3"));

    bool fetched = false;
    for (const auto& entry : standin_client::Log()) {
        if (entry.size() >= 2 && entry[0] == "GET" && entry[1].find("/material/package/" + kId) == 0) fetched = true;
    }
    EXPECT_TRUE(fetched);

    CMtDlTabArray rows;
    CMtDbDlTabHelper().SelectById(rows, kId);
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ("brush", rows[0].GetName());
    EXPECT_EQ("53301203", rows[0].GetType());
    EXPECT_EQ(1, rows[0].GetStatus());
    page_test::PumpUntil([&] { return !main_.Of(WM_INSTALL_NOTICE).empty(); }, 20000);
    ASSERT_FALSE(main_.Of(WM_INSTALL_NOTICE).empty());
    EXPECT_EQ(4u, main_.Of(WM_INSTALL_NOTICE).back().wParam);  // drawing program missing
}

// A Material.dat of the older removal library: eight columns, no Guid, with
// rows. Opening the store upgrades it and keeps the rows, the page is told
// their statuses, and a download and an install are recorded, each value in
// its own column although Guid stands last in this file.
TEST_F(StoreWithStandinTest, AnOlderRemovalLibrarysTableIsUpgradedAndRecordsDownloadsAndInstalls) {
    const std::string installed = "4330150112345702", interrupted = "5330120300000101";
    DrawingPrograms programs(root_.Scratch());
    UseHosts();  // DrawingPrograms cleared Software\Velmora, the program's own key with it
    programs.Install("Penrik", "2", "Program");
    CreateOlderMaterialTable({"'" + installed + "',5,'tone','43301501','U','2026-12-01 08:00','S','tone'",
                              "'" + interrupted + "',3,'pen','53301203','','0000-00-00','',''"});
    OpenStore();
    ASSERT_TRUE(script_->Run("window.external.responseListIds('" + kId + "," + installed + "," + interrupted + "')"));
    ASSERT_TRUE(page_test::PumpUntil([&] { return PageStatus(interrupted) != ""; }, 20000));
    EXPECT_EQ("1", PageStatus(kId));
    EXPECT_EQ("5", PageStatus(installed));
    EXPECT_EQ("1", PageStatus(interrupted));

    RecordStatuses();
    ASSERT_TRUE(script_->Run("actionClick(0)")) << script_->LastError();
    ASSERT_TRUE(page_test::PumpUntil([&] { return Statuses().find("45") != std::string::npos; }, 20000))
        << Statuses();

    CDbFieldContainer columns;
    ASSERT_TRUE(CMtDbDlTabHelper().ReadTableColumns("Download", columns));
    ASSERT_EQ(9u, columns.GetCount());
    EXPECT_EQ("Guid", columns.GetAt(8).GetName());
    // Read by the columns' names, past the helper.
    CppSQLite3DB db;
    db.Open(CMtDbDlTabHelper().GetDbPath().c_str());
    CppSQLite3Query row = db.ExecuteQuery(
        ("select Guid,Status,Name,Type,Filelist,Date,Url,Score from Download where Id='" + kId + "'").c_str());
    ASSERT_FALSE(row.IsEof());
    EXPECT_EQ(mtpackage::PackageRecipe().guid, row.GetStringField(0));
    EXPECT_EQ(5, row.GetIntField(1));
    EXPECT_EQ("brush", std::string(row.GetStringField(2)));
    EXPECT_EQ("53301203", std::string(row.GetStringField(3)));
    EXPECT_EQ("brush", std::string(row.GetStringField(4)));
    EXPECT_NE("0000-00-00", std::string(row.GetStringField(5)));
    std::string url, score;
    DesDecryptText(row.GetStringField(6), &url);
    DesDecryptText(row.GetStringField(7), &score);
    EXPECT_NE(std::string::npos, url.find("/material/package/" + kId)) << url;
    EXPECT_FALSE(score.empty());
    row.Finalize();
    db.Close();

    CMtDlTabArray rows;
    CMtDbDlTabHelper().SelectAll(rows);
    ASSERT_EQ(3u, rows.size());
    for (const CMtDlTabStruct& kept : rows) {
        if (kept.GetId() == installed) {
            EXPECT_EQ(5, kept.GetStatus());
            EXPECT_EQ("tone", kept.GetName());
            EXPECT_EQ("2026-12-01 08:00", kept.GetDate());
            EXPECT_EQ("tone", kept.GetFilelist());
        } else if (kept.GetId() == interrupted) {
            EXPECT_EQ(1, kept.GetStatus());
            EXPECT_EQ("pen", kept.GetName());
        }
    }
}

}  // namespace
