// The material store: its page container and its content page, the hub of
// the material road. The page's scripts call the script methods below
// through window.external; the page answers with its script function
// "getIdsStatus" (a JSON array of {"id","status"} objects, both strings) and
// pushes every status change the same way. It owns the download and install
// managers, keeps the Download table's Status in step with their events, and
// asks the main window to take points and count downloads.
//
// Status queries ("responseListIds", "endLoadPage") read the database on a
// worker of their own, never on the window's thread: a page may list
// thousands of ids. Only the newest query's answer reaches the page, and a
// status pushed after that query began stands over what the query read.
// The page's opening brings the table up to date on a worker too (an older
// removal library's table has no Guid, and nothing reads or writes it
// until it has) and sets back work a previous run left unfinished; every
// query waits for that before it reads.
//
// Every material id from the page, the download list or the managers must be
// a valid id (IsValidMaterialId) before it reaches a lookup, a row, a path or
// a download; the page is answered status 1 for any other.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "material_managers.h"
#include "mt_dl_tab_struct.h"
#include "ul_web_ct_dlg.h"
#include "ul_web_pages.h"

class CMtStateInfoDlg;
struct tagDownloadRowRecord;

// The store's error page: the common error page with "testErr" (nothing).
class CMaterialErrWebDlg : public CUlErrWebDlg {
public:
    explicit CMaterialErrWebDlg(HWND parent);

protected:
    std::vector<PageMethod> GetPageMethods() override;
    std::vector<ClickEntry> GetClickMap() override { return OkCancelClickMap(); }
};

class CMaterialNagWebDlg : public CUlNagWebDlg {
public:
    // Null managers: the program's own.
    explicit CMaterialNagWebDlg(HWND parent, std::unique_ptr<IMaterialDownloads> downloads = nullptr,
                                std::unique_ptr<IMaterialInstalls> installs = nullptr);
    ~CMaterialNagWebDlg() override;

    // The main window: WM_INSTALL_NOTICE goes to the owner window,
    // WM_PAY_POINTS_REQUEST and WM_USAGE_COUNT to the request window. The
    // owner is set before the window exists.
    void SetOwnerWnd(HWND owner);
    void SetNotifyWnd(HWND requestWindow) { requestWnd_ = requestWindow; }
    IMaterialDownloads* GetInetManager() const { return downloads_.get(); }
    IMaterialInstalls* GetSetupManager() const { return installs_.get(); }
    const std::string& GetListedIds() const { return listedIds_; }

    // Script methods.
    void responseListIds(const std::string& ids);
    void doBtnClick(const std::string& fields);
    void endLoadPage();
    void cancelBtnClick(const std::string& id);
    void openDetailPage(const std::string& encodedAddress);

    // The main window's resets (statuses back to 1 in the page, event 17 to
    // the install manager's windows); neither writes the table.
    void ResetStatusesOfProgram(int programCode, const std::vector<std::string>& ids);
    void ResetStatusesOfList(int programCode);

    // The status query: the rows of the ids (status 1 for an id without a
    // row or that is not a material id), in the order given.
    static CMtDlTabArray QueryIdsStatus(const std::string& ids);
    // The status text "getIdsStatus" gets for the rows; empty for none.
    static std::string FormatIdsStatus(const CMtDlTabArray& rows);

    // Waits up to timeoutMs for the page's workers (its opening and its
    // status queries), letting their answers in meanwhile; TRUE when none
    // is left.
    BOOL WaitForQueries(DWORD timeoutMs);

protected:
    std::vector<PageMethod> GetPageMethods() override;
    std::vector<ClickEntry> GetClickMap() override { return OkCancelClickMap(); }
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct Workers;

    LRESULT OnTaskEvent(WPARAM code, LPARAM data);
    // The answer of the query with that number; an older query's is dropped.
    LRESULT OnIdsStatusReady(const CMtDlTabArray* rows, unsigned queryNumber);
    void OnDownloadAgain(const tagDownloadRowRecord& record);
    void OnUninstall(const tagDownloadRowRecord& record);

    // The status query of the listed ids on a worker of its own; its answer
    // comes back as WM_MATERIAL_IDS_STATUS_READY.
    void StartStatusQuery();
    // The opening's work on a worker of its own, and the work itself.
    void StartOpening();
    static void OpenTable();
    static void ResetInterruptedStatuses();
    void PushStatus(const std::string& id, int status);
    void UpdateStatus(const std::string& id, int status);
    void StartUninstall(const std::string& id);
    // 0 when the main window took the points (or nothing was due).
    LRESULT RequestPayPoints(const std::string& id, const std::string& score);
    LRESULT RequestUsageCount(const std::string& serial);
    void QueueDownload(const std::string& id, const std::string& request, const std::string& type,
                       const std::string& score);
    int DeleteDownloadedMaterial(const std::string& id);
    static CMtDlTabStruct GetRowById(const std::string& id, bool* found = nullptr);

    HWND ownerWnd_ = nullptr;
    HWND requestWnd_ = nullptr;
    std::unique_ptr<IMaterialDownloads> downloads_;
    std::string listedIds_;
    std::unique_ptr<IMaterialInstalls> installs_;
    std::unique_ptr<Workers> workers_;
    bool closing_ = false;
};

// The store's container: the content page above, the store's error page
// and the loading page, and below them, along the container's bottom, the
// install state strip (CMtStateInfoDlg). The strip is made with the content
// page, hears both of its managers' task events and lives as long as the
// container; the pages take the rest of the container.
class CUMaterialWebDlg : public CUlWebCtDlg {
public:
    explicit CUMaterialWebDlg(HWND parent = nullptr);
    ~CUMaterialWebDlg() override;
    CMaterialNagWebDlg* GetMaterialPage() const;
    // Null until the content page is made, or when the strip could not be.
    CMtStateInfoDlg* GetStateDialog() const { return stateDlg_.get(); }

    // The managers the next content page gets (tests); null: the program's.
    void SetManagersForPage(std::unique_ptr<IMaterialDownloads> downloads, std::unique_ptr<IMaterialInstalls> installs);

protected:
    void CreateContentPage() override;
    void CreateErrorPage() override;
    void CreateProcessPage() override;
    RECT GetPageArea(int width, int height) const override;
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // The strip: a shown child of the container from template 286.
    void CreateStateDialog();
    // Takes the strip off the managers' lists and destroys it.
    void DestroyStateDialog();
    void PlaceStateDialog(int width, int height);

    std::unique_ptr<IMaterialDownloads> downloads_;
    std::unique_ptr<IMaterialInstalls> installs_;
    std::unique_ptr<CMtStateInfoDlg> stateDlg_;
    int stateHeight_ = 0;
};

// The store's content page window, where the download list sends its row
// requests; null while there is none.
HWND GetMaterialPageWindow();

// Where a store page's worker calls the step hook: before the opening's
// database work, and between a status query's read and its answer.
enum class StorePageStep { kOpening, kQueryAnswer };
// Tests hold a worker there to order it against other work; empty: none.
// Returns the previous hook.
using StorePageStepHook = std::function<void(StorePageStep step)>;
StorePageStepHook SetStorePageStepHook(StorePageStepHook hook);
