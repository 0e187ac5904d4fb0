// The user information record, its refresh rule, and the points payment
// and usage count against the stand-in.
#include <windows.h>

#include <gtest/gtest.h>

#include "app_config.h"
#include "base64.h"
#include "file_utils.h"
#include "interface.h"
#include "platform_fixture.h"
#include "platform_settings.h"
#include "standin_client.h"
#include "token_mgr.h"
#include "user_info.h"

namespace {

// The server paths the payment and the usage-count requests go to; SetReply, SetFault and
// LastLogged are all keyed by these paths, so a different text here would make those calls act on
// another path.
const char kPayPath[] = "/client/pay/index.php";
const char kCountPath[] = "/client/count/index.php";

// Fields such as id and nickname arrive base64-encoded in a reply, so the tests encode the text
// they expect to read back; B64("7") gives "Nw==", the literal the unusable-reply cases use.
std::string B64(const std::string& text) { return CBase64().Encode(text); }

// The clock handed to CUserInfoMgr, so the tests and not the wall clock decide how many
// milliseconds have passed.
uint64_t g_nowMs = 0;
uint64_t TestClock() { return g_nowMs; }

TEST(UserInfo, AReplyFillsTheFieldsInThePlatformsOrder) {
    CUserInfoMgr manager(TestClock);
    // 爱丽丝 in UTF-8, as the platform sends it.
    const std::string nickname = B64("\xE7\x88\xB1\xE4\xB8\xBD\xE4\xB8\x9D");
    // Only errcode and nickname are present: the other fields are left empty, and errcode keeps
    // its text "0".
    EXPECT_TRUE(manager.ParseUserInfoReply("<r><errcode>0</errcode><nickname>" + nickname + "</nickname></r>"));
    EXPECT_EQ("爱丽丝", manager.Info().nickname);
    EXPECT_EQ("", manager.Info().id);
    EXPECT_EQ("0", manager.Info().errcode);

    // Each field after the one found before; errcode anywhere.
    EXPECT_TRUE(manager.ParseUserInfoReply("<r><id>" + B64("7") + "</id><score>9</score><material_count>2" +
                                           "</material_count><errcode>0</errcode><work_count>4</work_count></r>"));
    // The parser looks for each field only after the place where the field before it in the
    // platform's order was found, so score, which comes before material_count in this text, is
    // missed, while errcode is found between material_count and work_count.
    EXPECT_EQ("7", manager.Info().id);
    EXPECT_EQ("2", manager.Info().material_count);
    EXPECT_EQ("4", manager.Info().work_count);
    EXPECT_EQ("", manager.Info().score);  // stands before material_count
}

TEST(UserInfo, UnusableRepliesLeaveTheResetRecord) {
    CUserInfoMgr manager(TestClock);
    // Each reply is parsed right after a good one, so the loop shows that a failed parse clears
    // what was filled. The four replies are an empty text, text without tags, a reply with no
    // errcode, and errcode 1. Each leaves id empty, errcode "1" and a refresh due.
    const char* replies[] = {"", "no xml", "<r><id>" "Nw==" "</id></r>", "<r><errcode>1</errcode><id>Nw==</id></r>"};
    for (const char* reply : replies) {
        ASSERT_TRUE(manager.ParseUserInfoReply("<r><errcode>0</errcode><id>Nw==</id></r>"));
        EXPECT_FALSE(manager.ParseUserInfoReply(reply)) << reply;
        EXPECT_EQ("", manager.Info().id) << reply;
        EXPECT_EQ("1", manager.Info().errcode) << reply;
        EXPECT_TRUE(manager.NeedsRefresh()) << reply;
    }
}

TEST(UserInfo, IsAskedForAgainAfterFiveMinutes) {
    g_nowMs = 1000;
    CUserInfoMgr manager(TestClock);
    // A manager that has parsed nothing always needs a refresh.
    EXPECT_TRUE(manager.NeedsRefresh());
    ASSERT_TRUE(manager.ParseUserInfoReply("<r><errcode>0</errcode></r>"));
    // Minutes after the good reply, with the clock at 1000 ms when it was parsed: 4 minutes
    // (241000 ms) is still fresh, and 5 minutes (301000 ms) is already due, so the limit counts as
    // reached at exactly 300000 ms.
    const struct {
        uint64_t minutes;
        bool refresh;
    } cases[] = {{0, false}, {4, false}, {5, true}, {65, true}};
    for (const auto& c : cases) {
        g_nowMs = 1000 + c.minutes * 60000;
        EXPECT_EQ(c.refresh, manager.NeedsRefresh() != FALSE) << c.minutes;
    }
    // Reset forgets the last good reply, so a refresh is due again at once, with the clock
    // unchanged.
    manager.Reset();
    EXPECT_TRUE(manager.NeedsRefresh());
}

TEST(UserInfo, PlacesOfTheCachedInformation) {
    // An empty account gives an empty folder, not a path under USERS. For a real account only the
    // tail is compared; the part before it is not checked.
    EXPECT_EQ("", CUserInfoOperate::GetUserInfoFolder(""));
    const std::string folder = CUserInfoOperate::GetUserInfoFolder("alice");
    const std::string tail = "\\USERS\\alice\\UserInfo";
    ASSERT_GT(folder.size(), tail.size());
    EXPECT_EQ(tail, folder.substr(folder.size() - tail.size()));
    EXPECT_EQ(folder + "\\head.jpg", CUserInfoOperate::GetHeadPicturePath("alice"));
    EXPECT_EQ(folder + "\\UserInfo.ini", CUserInfoOperate::GetUserInfoIniPath("alice"));
}

// A logged-in account on the stand-in, its token stored as the log-in does.
class Points : public PlatformFixture {
protected:
    void LogIn(const std::string& account) {
        std::string token;
        // Logs in with the password account + "-pw" and expects 0. The account folder is made
        // before SaveToken writes the token into it, as the log-in does.
        ASSERT_EQ(0, Login(account, account + "-pw", &token));
        EnsureFolderExists(GetAccountFolder(account));
        ASSERT_TRUE(CTokenMgr::SaveToken(token, account));
    }
    // A 10-point request on a material, shared by the tests that only look at the reply.
    static tagPayPointsRequest Material() { return {"53301201000001", "material", 10}; }

    CUserInfoMgr manager_;
};

TEST_F(Points, TheInformationOfTheStandInsAccount) {
    LogIn("alice");
    std::string reply;
    // The user-information request sends one parameter, the token read back from the store, to the
    // address looked up under USERINFO.
    ASSERT_TRUE(CInterface::SyncPost(Address("USERINFO", "USERINFO"),
                                     CInterface::PackParams({CTokenMgr::LoadToken("alice")}, 1), &reply));
    ASSERT_TRUE(manager_.ParseUserInfoReply(reply));
    EXPECT_EQ("10001", manager_.Info().id);
    EXPECT_EQ("alice", manager_.Info().username);
    EXPECT_EQ("爱丽丝画漫画", manager_.Info().nickname);
    EXPECT_EQ("120", manager_.Info().score);
    EXPECT_EQ("8", manager_.Info().material_count);
    EXPECT_EQ("3", manager_.Info().course_count);
    EXPECT_EQ("15", manager_.Info().work_count);
}

TEST_F(Points, PaymentDeductsOrRefusesAndSendsTheStoredToken) {
    LogIn("alice");
    LogIn("bruno");  // 5 points
    const tagPayPointsRequest course = {"43301201000002", "course", 20};
    int result = -1;
    EXPECT_TRUE(manager_.PayPoints("alice", &course, &result));
    EXPECT_EQ(0, result);
    EXPECT_EQ("100", manager_.Info().score);
    // The logged pay request carries the stored token, then the item's id, then its type, in that
    // order.
    EXPECT_EQ((std::vector<std::string>{CTokenMgr::LoadToken("alice"), course.id, "course"}), LastLogged(kPayPath));

    const tagPayPointsRequest material = Material();
    result = -1;
    EXPECT_TRUE(manager_.PayPoints("bruno", &material, &result));
    // Bruno's 5 points do not cover the 10-point material. The call still succeeds, the result is
    // code 3, and score shows the 5 points that are left.
    EXPECT_EQ(3, result);
    EXPECT_EQ("5", manager_.Info().score);

    result = 7;
    // A null request fails without writing the result, which keeps the 7 set before the call.
    EXPECT_FALSE(manager_.PayPoints("alice", nullptr, &result));
    EXPECT_EQ(7, result);
}

TEST_F(Points, OnlyTheExactCodesZeroToFourAreAnswers) {
    LogIn("alice");
    // Only the exact texts "0" to "4" count as answers. A blank, a prefix or suffix, a second
    // number, a value out of range or a leading zero gives -1 and leaves score empty, because
    // Reset cleared it. A real answer takes score from score_left, 33. PayPoints returns true in
    // both cases, since the request itself went through.
    const struct {
        const char* errcode;
        int result;
    } cases[] = {{"0", 0}, {"2", 2}, {"4", 4}, {"ok", -1}, {"", -1}, {"0x", -1}, {" 0", -1},
                 {"0 1", -1}, {"5", -1}, {"-1", -1}, {"00", -1}};
    const tagPayPointsRequest material = Material();
    for (const auto& c : cases) {
        standin_client::SetReply(kPayPath, std::string("<r><errcode>") + c.errcode +
                                               "</errcode><score_pay>10</score_pay><score_left>33</score_left></r>");
        manager_.Reset();
        int result = -1;
        EXPECT_TRUE(manager_.PayPoints("alice", &material, &result)) << c.errcode;
        EXPECT_EQ(c.result, result) << c.errcode;
        EXPECT_EQ(c.result == -1 ? "" : "33", manager_.Info().score) << c.errcode;
    }
    // A reply with no errcode at all also gives -1.
    standin_client::SetReply(kPayPath, "<r><score_left>33</score_left></r>");
    int result = -1;
    EXPECT_TRUE(manager_.PayPoints("alice", &material, &result));
    EXPECT_EQ(-1, result);
}

TEST_F(Points, ADownOrStalledPlatformFailsThePaymentInBoundedTime) {
    LogIn("alice");
    const tagPayPointsRequest material = Material();
    // Each fault string set on the pay path must make PayPoints fail and leave result at -1,
    // within three test timeouts plus one second.
    for (const char* fault : {"delay=5000", "status=500", "drop=1"}) {
        standin_client::SetFault(kPayPath, fault);
        int result = -1;
        const DWORD start = GetTickCount();
        EXPECT_FALSE(manager_.PayPoints("alice", &material, &result)) << fault;
        // The unsigned DWORD subtraction still gives the elapsed time if GetTickCount wraps in
        // between.
        EXPECT_LT(GetTickCount() - start, 3 * kTestTimeoutMs + 1000) << fault;
        EXPECT_EQ(-1, result) << fault;
        // Clears the fault, so the next pass sees only its own.
        standin_client::Reset();
    }
    // Points the service host at a port with nothing listening and rewrites the URL table, so the
    // connection itself fails.
    SetProgramRegistryText(platform_settings::kServiceHostValue,
                           "127.0.0.1:" + std::to_string(standin_client::UnusedPort()));
    WriteUrlTable();
    int result = -1;
    EXPECT_FALSE(manager_.PayPoints("alice", &material, &result));
    EXPECT_EQ(-1, result);
}

TEST_F(Points, UsageCountIsRecorded) {
    // No log-in is needed: the logged request holds only the id, the action and the type, with no
    // token.
    const tagUsageCountRequest count = {"53301201000001", "download", "material"};
    int result = -1;
    EXPECT_TRUE(manager_.UsageCount(&count, &result));
    EXPECT_EQ(0, result);
    EXPECT_EQ((std::vector<std::string>{count.id, "download", "material"}), LastLogged(kCountPath));

    standin_client::SetReply(kCountPath, "<r><errcode>ok</errcode></r>");
    result = -1;
    EXPECT_TRUE(manager_.UsageCount(&count, &result));
    EXPECT_EQ(-1, result);
    EXPECT_FALSE(manager_.UsageCount(nullptr, &result));
}

}  // namespace
