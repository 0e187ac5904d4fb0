// Installing a material's inner package so that the drawing program sees all
// of it or none of it, whenever the process is killed.
//
// The tree is unpacked into a staging folder beside the drawing programs'
// settings folders (<My Documents>\Velmora\KestrinStaging_<pid>_<n>): the
// same volume as every installed place, so that the move into the place is a
// rename, and a folder no drawing program lists, since each reads only its
// own "<name> Ver<n> Settings" folder there. Only a whole tree is moved: a
// place that does not exist yet arrives in one rename; into a place that
// other materials share, each top-level entry arrives whole under its free
// name. Then the Download row says so.
//
// A record in the staging folder, written before the first move, names the
// material, the place and the moves. The next start finishes a killed run
// from it (RecoverInterruptedInstalls): a tree not yet moved goes with its
// staging folder, a tree moved whole gets its row.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "mt_dl_tab_struct.h"

class CStagingFolder;

// The points of a staged install a test may stop the process at.
enum class InstallStep {
    kEntryUnpacked,   // one more entry written into the staging folder
    kTreeUnpacked,    // the whole tree is in the staging folder
    kRecordWritten,   // the record of the moves is written, nothing moved yet
    kEntryMoved,      // one more top-level entry moved into a shared place
    kMovedIntoPlace,  // the tree is in its place, the row not yet written
    kRowWritten,      // the row says installed; the staging folder still exists
};
using InstallStepObserver = void (*)(InstallStep step);
// Null: no observer. Returns the observer it replaces.
InstallStepObserver SetInstallStepObserver(InstallStepObserver observer);
// Tells the observer, when there is one, that the step was reached.
void ReportInstallStep(InstallStep step);

// How the row of a published install is written.
enum class InstallRow {
    kDownloaded,  // the store's download: its row gets Filelist and status 5
    kOpened,      // a package opened from the shell: the whole row is written
};

class CStagedInstall {
public:
    // For a material of the type whose installed place is given. The
    // staging folder is made at once; none when the drawing program's
    // settings folder is unknown.
    CStagedInstall(InstallRow kind, const CMtDlTabStruct& row, const std::string& type, const std::string& place);
    // Removes the staging folder and whatever is still in it; its record
    // goes first, so a kill meanwhile leaves no record of a move.
    ~CStagedInstall();
    CStagedInstall(const CStagedInstall&) = delete;
    CStagedInstall& operator=(const CStagedInstall&) = delete;

    // Unpacks the inner package into the staging folder (ExtractPackageTree's
    // rules). FALSE when there is no staging folder or the unpacking fails.
    BOOL Unpack(const std::string& archivePath);

    // Moves the unpacked tree into the place and writes the row with the
    // names it got there (FileList). FALSE when it could not be moved, or
    // when the row could not be written: the moved entries are then taken
    // back, and the place is as it was.
    BOOL Publish();

    // The top-level names in the place, joined with ":", after Publish.
    const std::string& FileList() const { return fileList_; }

private:
    struct Move {
        std::string staged;  // name in the staging tree
        std::string placed;  // name in the place
    };
    BOOL WriteRecord(bool moving) const;
    BOOL MoveIn();
    void TakeBack();
    BOOL WriteRow();

    InstallRow kind_;
    CMtDlTabStruct row_;
    std::string place_;
    std::unique_ptr<CStagingFolder> staging_;
    std::string stagedList_;       // top-level names in the staging tree
    bool whole_ = false;           // the tree became the place in one rename
    std::vector<Move> moves_;      // otherwise, entry by entry
    size_t moved_ = 0;             // how many of the moves were made
    std::string fileList_;
};

// At start-up, before anything installs: the shell install's unpacked
// packages left by runs that ended are removed, and each of their staging
// trees is finished (the row of a tree that was moved is written) and
// removed. Staging folders of running processes, and every other entry, are
// left alone.
void RecoverInterruptedInstalls();

// Where the staging trees of the drawing program wait: the parent of its
// settings folder; empty when that is unknown.
std::string TreeStagingParent(int programCode);
