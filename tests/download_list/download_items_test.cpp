// The download list's items without windows: progress texts and bar, names
// that do not fit, the managers' events and the clearing of finished rows.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "download_list_items.h"

namespace {

// Expected texts follow from the numbers: 700000 / 1024 = 683.6 KB and 3000000 / 1048576 = 2.9 MB,
// while 500000 stays in KB because it is under 1048576. The bar is received / total of 200, cut to
// a whole number: 700000 / 3000000 * 200 = 46.7 gives 46, and 2/3 of 200 gives 133. 3000000000 /
// 1048576 stays in MB as 2861.0.
TEST(DownloadProgress, TextsAndBarWidth) {
    const struct {
        long long received, total;
        const char* text;
        const char* size;
        int bar;
    } cases[] = {
        {700000, 3000000, "683.6 KB / 2.9 MB", "2.9 MB", 46},
        {250000, 500000, "244.1 KB / 488.3 KB", "488.3 KB", 100},
        {2097152, 3145728, "2.0 MB / 3.0 MB", "3.0 MB", 133},
        {0, 1023, "0.0 KB / 1.0 KB", "1.0 KB", 0},
        // More than announced: the bar stops at its end.
        {5000, 1000, "4.9 KB / 1.0 KB", "1.0 KB", 200},
        // Sizes past 32 bits: no overflow.
        {3000000000LL, 4000000000LL, "2861.0 MB / 3814.7 MB", "3814.7 MB", 150},
        // No size known: what came so far, no bar, no division.
        {100000, 0, "97.7 KB", "", 0},
        {3145728, -1, "3.0 MB", "", 0},
    };
    for (const auto& c : cases) {
        // Labels any failure below with the case's expected text.
        SCOPED_TRACE(c.text);
        DownloadProgressLook look = CDownloadListItems::FormatProgress(c.received, c.total);
        EXPECT_EQ(look.progressText, c.text);
        EXPECT_EQ(look.sizeText, c.size);
        EXPECT_EQ(look.barWidth, c.bar);
    }
}

// The test keeps the first 50 bytes (10 letters and the 20 characters its comment counts) and
// expects the rest replaced byte for byte by dots, so the result is as long as the name; a name
// that fits comes back unchanged.
TEST(DownloadNames, LongNamesKeepTheirLengthAndWholeCharacters) {
    // Label 248 pixels: 30 characters stay.
    const std::string name = std::string(10, 'a') + "画笔画笔画笔画笔画笔画笔画笔画笔画笔画笔画笔";
    std::string shown = CDownloadListItems::FitName(name, 400, 248);
    EXPECT_EQ(shown.size(), name.size());
    EXPECT_EQ(shown.substr(0, 10), std::string(10, 'a'));
    EXPECT_EQ(shown.substr(10, 40), name.substr(10, 40));  // 20 whole characters
    EXPECT_EQ(shown.substr(50), std::string(name.size() - 50, '.'));
    EXPECT_EQ(CDownloadListItems::FitName("short", 40, 248), "short");
}

// A path is expected only for an id like the material ids; an id or name holding path steps, or an
// empty name, gives an empty string.
TEST(DownloadThumbnails, OnlyForAMaterialIdAndAPlainName) {
    EXPECT_NE(CDownloadListItems::ThumbnailPath("5330110000000101", "铅笔"), "");
    EXPECT_EQ(CDownloadListItems::ThumbnailPath("..\\..", "x"), "");
    EXPECT_EQ(CDownloadListItems::ThumbnailPath("5330110000000101", "..\\..\\x"), "");
    EXPECT_EQ(CDownloadListItems::ThumbnailPath("5330110000000101", ""), "");
}

// Ids from Id() are 16 characters, so substr(14) is always "01" and every item is named "n01".
__internal_data_st Item(const std::string& id, int status) {
    __internal_data_st item;
    item.id = id;
    item.name = "n" + id.substr(14);
    item.status = status;
    return item;
}

// Builds a 16-character id with n as three digits at offset 11, e.g. Id(7) = "5330110000000701";
// the buffer of 17 leaves room for the terminator.
std::string Id(int n) {
    char text[17];
    snprintf(text, sizeof text, "53301100000%03d01", n);
    return text;
}

// Seven visible rows over 20 items of status 1; each AddFront puts the new item first, so Id(19)
// leads and Id(0) is last.
class Items : public ::testing::Test {
protected:
    void SetUp() override {
        items.SetVisibleRows(7);
        for (int i = 0; i < 20; ++i) items.AddFront(Item(Id(i), 1));
    }
    CDownloadListItems items;
};

TEST_F(Items, EventsReachEveryItemVisibleOrNot) {
    items.ScrollTo(0);
    // Id(0) went in first, so it is the last item, out of view.
    ASSERT_FALSE(items.IsVisible(Id(0)));
    const std::string id0 = Id(0);
    tagDlStepParam step;
    step.id = id0;
    step.total = 1000;
    step.received = 500;
    // The step record is passed by address in the LPARAM, as the managers' events carry it.
    EXPECT_TRUE(items.OnTaskEvent(kEventDownloadProgress, reinterpret_cast<LPARAM>(&step)));
    EXPECT_EQ(items.Find(id0)->status, kMtStatusDownloading);
    EXPECT_EQ(items.Find(id0)->received, 500);
    // Later events for the same id carry only a pointer to the id string.
    EXPECT_TRUE(items.OnTaskEvent(kEventDownloadCancelled, reinterpret_cast<LPARAM>(&id0)));
    EXPECT_EQ(items.Find(id0)->status, kMtStatusDownloadFailed);

    const struct {
        int code;
        int status;
    } statuses[] = {{kEventInstallQueued, 2}, {kEventInstalled, 5}, {kEventUninstallRequested, 6},
                    {kEventInstallFailed, 8}, {kEventDownloadFailed, 7}};
    // Each event code is expected to set the item to the listed numeric status, applied in this
    // order to the same item.
    for (const auto& s : statuses) {
        EXPECT_TRUE(items.OnTaskEvent(s.code, reinterpret_cast<LPARAM>(&id0)));
        EXPECT_EQ(items.Find(id0)->status, s.status) << s.code;
    }
    // This event removes the item altogether: 20 items become 19.
    EXPECT_TRUE(items.OnTaskEvent(kEventNotInstalledAgain, reinterpret_cast<LPARAM>(&id0)));
    EXPECT_EQ(items.Find(id0), nullptr);
    EXPECT_EQ(items.Count(), 19u);
    const std::string unknown = Id(99);
    // An id not in the list, or an LPARAM of zero, is reported as not handled.
    EXPECT_FALSE(items.OnTaskEvent(kEventInstalled, reinterpret_cast<LPARAM>(&unknown)));
    EXPECT_FALSE(items.OnTaskEvent(kEventInstalled, 0));
}

// Scrolled to 10 first, so the check that FirstVisible is 0 shows the queued event scrolled back
// to the top.
TEST_F(Items, QueuedEventsAddUnknownIdsInFrontAndScrollToTheTop) {
    items.ScrollTo(10);
    tagDlBeginParam begin;
    begin.id = Id(50);
    begin.name = "新素材";
    EXPECT_TRUE(items.OnTaskEvent(kEventDownloadQueued, reinterpret_cast<LPARAM>(&begin)));
    EXPECT_EQ(items.FirstVisible(), 0u);
    EXPECT_EQ(items.At(0)->item.id, Id(50));
    EXPECT_EQ(items.At(0)->item.status, kMtStatusWaiting);
    // A known id keeps its place and takes the event's name.
    begin.id = Id(0);
    EXPECT_TRUE(items.OnTaskEvent(kEventDownloadStarted, reinterpret_cast<LPARAM>(&begin)));
    // 20 items plus the one added above: the known id added nothing.
    EXPECT_EQ(items.Count(), 21u);
    EXPECT_EQ(items.Find(Id(0))->name, "新素材");
    EXPECT_EQ(items.Find(Id(0))->status, kMtStatusDownloading);
}

// ScrollTo clamps: below zero gives 0, and past the end gives 20 - 7 = 13, the last full page; a
// list of one item stays at 0.
TEST_F(Items, ScrollingStaysWithinTheList) {
    items.ScrollTo(-5);
    EXPECT_EQ(items.FirstVisible(), 0u);
    items.ScrollTo(100);
    EXPECT_EQ(items.FirstVisible(), 13u);
    CDownloadListItems few;
    few.AddFront(Item(Id(1), 1));
    few.ScrollTo(3);
    EXPECT_EQ(few.FirstVisible(), 0u);
}

// The table as the clearing reads it.
struct FakeStore {
    std::map<std::string, int> stored;
    std::map<std::string, bool> deletable;
    // count() is checked before operator[] so that a lookup of an absent id does not insert one.
    int StoredStatus(const std::string& id) { return stored.count(id) ? stored[id] : -1; }
    bool Delete(const std::string& id) {
        if (deletable.count(id) && !deletable[id]) return false;
        stored.erase(id);
        return true;
    }
};

// Removal goes by the stored status: 7, 8 and 1 in the table are removed, stored 3, 2 and the
// installed 5 are kept, and a failed delete keeps its item; 3 items are cleared.
TEST(DownloadClearing, DeletesOnlyRowsThatAreFinishedNow) {
    CDownloadListItems items;
    FakeStore store;
    const struct {
        int shown;   // what the list believed
        int stored;  // what the table holds
        bool deletable;
        bool removed;
    } cases[] = {
        {7, 7, true, true},   {8, 8, true, true},    {1, 1, true, true},
        // Stale: the list says failed, the material is downloading again.
        {7, 3, true, false},  {1, 2, true, false},   {5, 5, true, false},
        // The delete failed: the item stays.
        {7, 7, false, false},
    };
    // n gives each case its own id, in the same order in both loops.
    int n = 0;
    for (const auto& c : cases) {
        std::string id = Id(n++);
        items.AddFront(Item(id, c.shown));
        store.stored[id] = c.stored;
        store.deletable[id] = c.deletable;
    }
    EXPECT_EQ(items.ClearFinished(store), 3);
    n = 0;
    for (const auto& c : cases) {
        std::string id = Id(n++);
        EXPECT_EQ(items.Find(id) == nullptr, c.removed) << id;
        EXPECT_EQ(store.stored.count(id) == 0, c.removed) << id;
        if (!c.removed) {
            // Every kept item is expected to take the table's status, e.g. the one shown as 7 but
            // stored as 3 now has 3.
            EXPECT_EQ(items.Find(id)->status, c.stored) << id;
        }
    }
}

}  // namespace
