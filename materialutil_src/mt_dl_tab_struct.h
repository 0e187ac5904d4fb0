// One row of the material database's Download table, as the program carries
// it. Texts are ANSI (GBK).
#pragma once

#include <string>
#include <vector>

// Plain value holder whose getters and setters do no checking; the defaulted copy gives each copy
// its own strings, so an edited copy leaves the row it came from unchanged.
class CMtDlTabStruct {
public:
    CMtDlTabStruct();
    CMtDlTabStruct(const CMtDlTabStruct&) = default;
    CMtDlTabStruct& operator=(const CMtDlTabStruct&) = default;
    virtual ~CMtDlTabStruct() = default;

    const std::string& GetUrl() const { return url_; }
    const std::string& GetMtName() const { return mtName_; }
    const std::string& GetThumb() const { return thumb_; }
    const std::string& GetDate() const { return date_; }
    const std::string& GetScore() const { return score_; }
    const std::string& GetFilelist() const { return filelist_; }
    const std::string& GetId() const { return id_; }
    const std::string& GetGuid() const { return guid_; }
    // A plain int: any value is accepted, though the Status column is meant to hold the MtStatus
    // values below.
    int GetStatus() const { return status_; }
    const std::string& GetName() const { return name_; }
    const std::string& GetType() const { return type_; }
    const std::string& GetExtension() const { return extension_; }

    void SetUrl(const std::string& value) { url_ = value; }
    void SetMtName(const std::string& value) { mtName_ = value; }
    void SetThumb(const std::string& value) { thumb_ = value; }
    void SetDate(const std::string& value) { date_ = value; }
    void SetScore(const std::string& value) { score_ = value; }
    void SetFilelist(const std::string& value) { filelist_ = value; }
    void SetId(const std::string& value) { id_ = value; }
    void SetGuid(const std::string& value) { guid_ = value; }
    void SetStatus(int value) { status_ = value; }
    void SetName(const std::string& value) { name_ = value; }
    void SetType(const std::string& value) { type_ = value; }
    void SetExtension(const std::string& value) { extension_ = value; }

private:
    std::string url_;        // enciphered by the callers
    std::string mtName_;     // never stored
    std::string thumb_;      // never stored
    std::string date_;
    std::string score_;      // enciphered by the callers
    std::string filelist_;   // top-level names an install wrote, joined with ":"
    std::string id_;
    std::string guid_;
    // Starts as kMtStatusNotInstalled (1) in a default-built row.
    int status_;
    std::string name_;
    std::string type_;
    std::string extension_;  // never stored
};

// The arrays that the table helper's reads append to.
typedef std::vector<CMtDlTabStruct> CMtDlTabArray;

// Material status values of the Status column.
enum MtStatus {
    // The integers written to and compared against the Status column; changing a number changes
    // how existing rows read.
    kMtStatusNotDownloaded = 0,
    // The default of a new row, and the status a refresh gives a record that has no row.
    kMtStatusNotInstalled = 1,
    kMtStatusWaiting = 2,
    kMtStatusDownloading = 3,
    kMtStatusInstalling = 4,
    // Written together with Filelist in one statement by SetInstalled.
    kMtStatusInstalled = 5,
    // Rows in this status are the ones DeleteUninstallingOfType removes, deleting only their
    // listed files.
    kMtStatusUninstalling = 6,
    kMtStatusDownloadFailed = 7,
    kMtStatusInstallFailed = 8,
};
