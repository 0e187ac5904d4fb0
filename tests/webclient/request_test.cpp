// The client's requests against the stand-in platform: configuration,
// packing, log-in, heartbeat, the other operations and every failure.
#include <windows.h>

#include <gtest/gtest.h>

#include "app_config.h"
#include "base64.h"
#include "des_cipher.h"
#include "interface.h"
#include "md5.h"
#include "platform_fixture.h"
#include "platform_settings.h"
#include "standin_client.h"
#include "web_settings.h"

namespace {

using standin_client::XmlChild;

// PackParams picks the body's prefix from its second argument, 1 giving "p=" and 0 giving "l=",
// then appends the DES encipherment of the EncodeParamList text; any other mode yields an empty
// string. One parameter "a" encodes to "YQ==", whose encipherment is 16 characters, so the body is
// 18.
TEST(PackParams, BuildsTheBodyForms) {
    std::string enciphered;
    ASSERT_TRUE(DesEncryptText("YQ==", &enciphered));
    EXPECT_EQ("p=" + enciphered, CInterface::PackParams({"a"}, 1));
    EXPECT_EQ(18u, CInterface::PackParams({"a"}, 1).size());
    EXPECT_EQ("p=", CInterface::PackParams({}, 1));
    EXPECT_EQ("l=", CInterface::PackParams({}, 0));
    EXPECT_EQ("", CInterface::PackParams({"a"}, 2));
    // Each parameter is encoded on its own and joined with commas, so an empty parameter leaves
    // two adjacent commas rather than being dropped.
    EXPECT_EQ("YQ==,,Yg==", CInterface::EncodeParamList({"a", "", "b"}));
    // Too long for the cipher: refused rather than cut.
    EXPECT_EQ("", CInterface::PackParams({std::string(800, 'x')}, 1));
}

// The builders report failure for an over-long list and also clear the output, which starts as
// "unset" to prove the clearing; the same string then takes a valid heartbeat body beginning with
// "p=".
TEST(PackParams, ListsTooLongForTheCipherAreRefusedNotReportedAsBuilt) {
    std::string body = "unset";
    EXPECT_FALSE(CInterface::BuildHeartbeatParams(std::string(900, 't'), &body));
    EXPECT_EQ("", body);
    CInterface client;
    EXPECT_FALSE(client.BuildClientInfoParams(&body, 333, std::string(900, 'x')));
    EXPECT_EQ("", body);
    EXPECT_TRUE(CInterface::BuildHeartbeatParams("token", &body));
    EXPECT_EQ(0u, body.find("p="));
}

// Plain join with no escaping: one element gives itself, none gives an empty string.
TEST(JoinParams, JoinsWithAmpersands) {
    EXPECT_EQ("533&433", CInterface::JoinParams({"533", "433"}));
    EXPECT_EQ("533", CInterface::JoinParams({"533"}));
    EXPECT_EQ("", CInterface::JoinParams({}));
}

// With the user's host and time-out values deleted from the registry, the getters fall back to the
// built-in constants, and the default record's url3 is the built-in service host with the log-in
// path.
TEST(WebSettings, BuiltInHostsAndTimeoutsWithoutUserValues) {
    DeleteProgramRegistryValue(platform_settings::kServiceHostValue);
    DeleteProgramRegistryValue(platform_settings::kWebHostValue);
    DeleteProgramRegistryValue(platform_settings::kRequestTimeoutValue);
    EXPECT_EQ(platform_settings::kDefaultServiceHost, GetServiceHost());
    EXPECT_EQ(platform_settings::kDefaultWebHost, GetWebHost());
    EXPECT_EQ(platform_settings::kReceiveTimeoutMs, GetRequestTimeouts().receiveMs);
    EXPECT_EQ("http://" + std::string(platform_settings::kDefaultServiceHost) + "/client/login/index.php",
              DefaultAppConfigRecord().url3);
}

using ConfigFile = PlatformFixture;

TEST_F(ConfigFile, HoldsTheRecordAndTheUrlTable) {
    const std::string service = "http://" + standin_client::HostWithPort();
    const std::pair<std::pair<const char*, const char*>, std::string> cases[] = {
        {{"IP3", "URL "}, service + "/client/login/index.php"},
        {{"IP1", "URL "}, service + "/public_html/client/getMessage.php"},
        {{"ONLINE", "ONLINE"}, service + "/client/online/index.php"},
        {{"MSG", "MSG"}, service + "/client/msg/index.php"},
        {{"MSG", "KEY"}, platform_settings::kClientIdentifier},
        {{"Updater", "VersionURL"}, service + "/client/files.xml"},
        {{"REG", "REG"}, service + "/register"},
        {{"RUN", "SET"}, "NO RUN"},
        {{"MAC", "KEY"}, "00-00-00-00-00-00-00-00"},
        {{"IP3", "URL"}, ""},  // the key carries a trailing blank
        {{"NOSUCH", "KEY"}, ""},
    };
    // Failures are tagged with the section only, so the two IP3 cases share a tag.
    for (const auto& c : cases) EXPECT_EQ(c.second, Address(c.first.first, c.first.second)) << c.first.first;

    CAppConfig read;
    read.ReadConfigIni();
    EXPECT_EQ("YES", read.GetRecord().isinit);
    EXPECT_EQ(service + "/client/login/index.php", read.GetRecord().url3);
}

using Platform = PlatformFixture;

TEST_F(Platform, LoginAnswersEachErrcodeByAccountState) {
    const struct {
        const char* account;
        const char* password;
        int errcode;
    } cases[] = {
        {"alice", "alice-pw", 0}, {"nobody", "x", 1}, {"alice", "wrong", 2},
        {"dora", "dora-pw", 3},   {"lars", "lars-pw", 4},
    };
    for (const auto& c : cases) {
        // The token starts non-empty, so the check below proves a failed log-in empties it and
        // only errcode 0 leaves a token.
        std::string token = "unset";
        EXPECT_EQ(c.errcode, Login(c.account, c.password, &token)) << c.account;
        EXPECT_EQ(c.errcode == 0, !token.empty()) << c.account;
    }
    // The service received the deciphered parameters of an "l=" body.
    EXPECT_EQ((std::vector<std::string>{"lars", "lars-pw"}), LastLogged("/client/login/index.php"));
}

// Heartbeat returns "0" to keep a session and "1" to end it. A second log-in of the same account
// gets a different token and the first is kicked at its next heartbeat; an unknown token is kicked
// too.
TEST_F(Platform, SecondLoginKicksTheFirstSessionAtItsNextHeartbeat) {
    std::string first, second;
    ASSERT_EQ(0, Login("alice", "alice-pw", &first));
    EXPECT_EQ("0", Heartbeat(first));
    ASSERT_EQ(0, Login("alice", "alice-pw", &second));
    EXPECT_NE(first, second);
    EXPECT_EQ("1", Heartbeat(first));
    EXPECT_EQ("0", Heartbeat(second));
    EXPECT_EQ("1", Heartbeat("no-such-token"));

    // Token, local time, and no drawing program running.
    auto logged = LastLogged("/client/online/index.php");
    // The log holds the last heartbeat, the one with the unknown token; its second field is
    // checked by length only, since the clock moves.
    ASSERT_EQ(3u, logged.size());
    EXPECT_EQ("no-such-token", logged[0]);
    EXPECT_EQ(19u, logged[1].size()) << logged[1];
    EXPECT_EQ("", logged[2]);
}

TEST_F(Platform, UserInformationComesInItsOrder) {
    std::string token, reply;
    ASSERT_EQ(0, Login("alice", "alice-pw", &token));
    ASSERT_TRUE(CInterface::SyncPost(Address("USERINFO", "USERINFO"), CInterface::PackParams({token}, 1), &reply));
    const char* order[] = {"errcode", "id", "username", "nickname", "type", "head", "createtime",
                           "lastlogintime", "material_count", "course_count", "work_count", "score"};
    // position carries over between searches, so each field must appear after the previous one; a
    // field out of order fails.
    size_t position = 0;
    std::string text;
    for (const char* name : order) ASSERT_TRUE(XmlChild(reply, name, &text, &position)) << name;
    // Searched again from the start, without position, to take nickname's Base64 text and decode
    // it to UTF-8.
    ASSERT_TRUE(XmlChild(reply, "nickname", &text));
    std::string nickname;
    Base64DecodeText(text, &nickname);
    EXPECT_EQ(u8"爱丽丝画漫画", nickname);

    // A token the service never issued gets errcode 1 in an otherwise well-formed reply.
    ASSERT_TRUE(CInterface::SyncPost(Address("USERINFO", "USERINFO"), CInterface::PackParams({"stale"}, 1), &reply));
    ASSERT_TRUE(XmlChild(reply, "errcode", &text));
    EXPECT_EQ("1", text);
}

TEST_F(Platform, PointsPaymentDeductsAndRefusesWhenShort) {
    // Posts a payment for one item and type, then reads errcode, score_pay and score_left in that
    // order; a missing field leaves paid or left holding the previous call's value.
    auto pay = [](const std::string& token, const std::string& type, std::string* paid, std::string* left) {
        std::string reply, errcode;
        EXPECT_TRUE(CInterface::SyncPost(Address("SCOREPAY", "SCOREPAY"),
                                         CInterface::PackParams({token, "5330120100000101", type}, 1), &reply));
        size_t position = 0;
        XmlChild(reply, "errcode", &errcode, &position);
        XmlChild(reply, "score_pay", paid, &position);
        XmlChild(reply, "score_left", left, &position);
        return errcode;
    };
    std::string alice, bruno, paid, left, before;
    ASSERT_EQ(0, Login("alice", "alice-pw", &alice));
    ASSERT_EQ(0, Login("bruno", "bruno-pw", &bruno));

    // Material costs 10 and course 20; before is the balance after the first payment, so the
    // balance after the second is exactly 20 lower.
    EXPECT_EQ("0", pay(alice, "material", &paid, &before));
    EXPECT_EQ("10", paid);
    EXPECT_EQ("0", pay(alice, "course", &paid, &left));
    EXPECT_EQ("20", paid);
    EXPECT_EQ(std::atol(before.c_str()) - 20, std::atol(left.c_str()));

    // bruno's errcode 3 comes with nothing paid and the balance unchanged; a stale token gets
    // errcode 4 here, unlike the 1 that USERINFO answers.
    EXPECT_EQ("3", pay(bruno, "material", &paid, &left));  // 5 points, 10 asked
    EXPECT_EQ("0", paid);
    EXPECT_EQ("5", left);
    EXPECT_EQ("4", pay("stale", "material", &paid, &left));
}

TEST_F(Platform, UsageCountAndClientInformationAreRecorded) {
    std::string reply, errcode;
    ASSERT_TRUE(CInterface::SyncPost(Address("UCOLLECT", "UCOLLECT"),
                                     CInterface::PackParams({"5330120100000101", "download", "material"}, 1), &reply));
    ASSERT_TRUE(XmlChild(reply, "errcode", &errcode));
    EXPECT_EQ("0", errcode);
    EXPECT_EQ((std::vector<std::string>{"5330120100000101", "download", "material"}),
              LastLogged("/client/count/index.php"));

    CInterface client;
    std::string body;
    // The arguments 333 and "1.0.2" land in the last two of the eight logged fields.
    ASSERT_TRUE(client.BuildClientInfoParams(&body, 333, "1.0.2"));
    ASSERT_TRUE(CInterface::SyncPost(Address("COLLECTINFO", "COLLECTINFO"), body, &reply));
    auto logged = LastLogged("/client/client_info/index.php");
    ASSERT_EQ(8u, logged.size());
    // identifier = MD5 of brand, memory, network, system and serial.
    const std::string brand = client.GetCpuBrand();
    // The hash takes the log's fields out of order, system (field 5) before serial (field 4);
    // network (field 3) is checked only through the hash.
    EXPECT_EQ(CMD5().HashText(brand + logged[2] + logged[3] + logged[5] + logged[4]), logged[0]);
    // Field 1 must begin with brand and vendor joined by hyphens; the rest of it is not checked.
    EXPECT_EQ(0u, logged[1].find(brand + "-" + client.GetCpuVendor() + "-")) << logged[1];
    EXPECT_EQ(std::to_string(CInterface::GetMemorySizeMB()), logged[2]);
    EXPECT_EQ(CInterface::GetVolumeSerial(), logged[4]);
    EXPECT_EQ(CInterface::GetOsName(), logged[5]);
    EXPECT_EQ("333", logged[6]);
    EXPECT_EQ("1.0.2", logged[7]);
}

TEST_F(Platform, NewsRequestWithAnEmptyBody) {
    std::string reply, url, title;
    // The empty body is posted as is; the reply's url comes before title and is page-encoded text
    // that decodes to a plain http address.
    ASSERT_TRUE(CInterface::SyncPost(Address("MSG", "MSG"), "", &reply));
    size_t position = 0;
    ASSERT_TRUE(XmlChild(reply, "url", &url, &position));
    ASSERT_TRUE(XmlChild(reply, "title", &title, &position));
    std::string decoded;
    ASSERT_TRUE(DecodePageText(url, &decoded));
    EXPECT_EQ(0u, decoded.find("http://"));
}

TEST_F(Platform, LogoutEndsTheSession) {
    std::string token, reply;
    ASSERT_EQ(0, Login("bruno", "bruno-pw", &token));
    // After log-out the token is unknown, so the next heartbeat kicks it.
    ASSERT_TRUE(CInterface::SyncPost(Address("LOGOUT", "LOGOUT"), CInterface::PackParams({token}, 1), &reply));
    EXPECT_EQ("1", Heartbeat(token));
}

TEST_F(Platform, MalformedBodiesGetAReasonAndTheServiceGoesOn) {
    std::string loginPath = "/client/login/index.php";
    // A log-in form with one parameter too many, and a heartbeat-form body meant to be refused by
    // the log-in path.
    std::string threeParams = CInterface::PackParams({"a", "b", "c"}, 0);
    std::string heartbeatForm = CInterface::PackParams({"alice", "alice-pw"}, 1);
    const std::pair<std::string, const char*> cases[] = {
        {"l=XYZ", "hexadecimal"},
        {"l=0123456789ABCDE", "block"},
        {"l=0123456789ABCDEF", "Base64"},
        {"q=0123456789ABCDEF", "begin"},
        {threeParams, "expected 2 parameters, got 3"},
        {heartbeatForm, "\"l=\""},
    };
    for (const auto& c : cases) {
        int status = 0;
        std::string text;
        // Sent raw first to read the 400 status and reason that SyncPost hides, then through the
        // client, which must fail without touching reply.
        ASSERT_TRUE(standin_client::RawRequest("POST", standin_client::Url(loginPath), c.first, &status, &text));
        EXPECT_EQ(400, status) << c.first;
        EXPECT_NE(std::string::npos, text.find(c.second)) << text;
        std::string reply = "kept";
        EXPECT_FALSE(CInterface::SyncPost(Address("IP3", "URL "), c.first, &reply));
        EXPECT_EQ("kept", reply);
    }
    // A normal log-in after every bad body shows the service kept running.
    EXPECT_EQ(0, Login("alice", "alice-pw"));
}

// Each way the service can fail ends as a failure for the caller, in
// bounded time, with the caller's reply text untouched.
TEST_F(Platform, EveryServiceFailureIsReportedNotHung) {
    const std::string path = "/client/online/index.php";
    const struct {
        const char* name;
        const char* fault;  // none: the address points at a closed port
    } cases[] = {
        {"service down", nullptr},
        {"connection dropped", "drop=1"},
        {"status 500", "status=500"},
        {"status 404", "status=404"},
        {"slower than the time-out", "delay=9000"},
        {"body cut short", "cut=10"},
        {"empty body promised longer", "cut=0"},
    };
    for (const auto& c : cases) {
        std::string url = Address("ONLINE", "ONLINE");
        if (c.fault) standin_client::SetFault(path, c.fault);
        else url = "http://127.0.0.1:" + std::to_string(standin_client::UnusedPort()) + path;
        std::string body, reply = "kept";
        CInterface::BuildHeartbeatParams("t", &body);
        const DWORD start = GetTickCount();
        EXPECT_FALSE(CInterface::SyncPost(url, body, &reply)) << c.name;
        EXPECT_EQ("kept", reply) << c.name;
        // The bound is three of the fixture's time-outs plus one second, 3 × 2000 + 1000 = 7000
        // ms, shorter than the 9000 ms delay case, so a client that waited out the delay fails
        // here.
        EXPECT_LT(GetTickCount() - start, 3 * kTestTimeoutMs + 1000) << c.name;
        // Clears the fault and the log so no fault carries into the next case.
        standin_client::Reset();
    }
    std::string reply;
    // With faults cleared, a heartbeat whose last parameter is empty succeeds again.
    EXPECT_TRUE(CInterface::SyncPost(Address("ONLINE", "ONLINE"), CInterface::PackParams({"t", "x", ""}, 1), &reply));
}

TEST_F(Platform, OnlyPlainHttpAddressesArePosted) {
    std::string reply = "kept";
    // Empty text, https, ftp and text with no scheme are all refused, and reply stays "kept"
    // across the whole loop.
    const char* addresses[] = {"", "https://127.0.0.1/client/login/index.php", "ftp://127.0.0.1/x", "no address"};
    for (const char* address : addresses) EXPECT_FALSE(CInterface::SyncPost(address, "l=", &reply)) << address;
    EXPECT_EQ("kept", reply);
}

}  // namespace
