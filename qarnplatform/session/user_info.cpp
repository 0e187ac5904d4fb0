/*
 * CUserInfoMgr owns one CUserInfoParam and fills it from user-information replies. It stamps the
 * time of each valid reply so NeedsRefresh can ask again after refreshMinutes_. PayPoints and
 * UsageCount post synchronously and read only the errcode from the reply, plus the points left for
 * a payment. The clock is injected so the refresh timing can run without the system tick count.
 */
#include "user_info.h"

#include <climits>

#include "base64.h"
#include "interface.h"
#include "pathhelper.h"
#include "reply_fields.h"
#include "text_encoding.h"
#include "user_ini_operate.h"

namespace {

uint64_t SystemClock() { return GetTickCount64(); }

std::string DecodeBase64(const std::string& text) {
    std::string plain;
    Base64DecodeText(text, &plain);
    return plain;
}

}  // namespace

// Assigning a default-built record restores every field, errcode included, in one step.
void CUserInfoParam::Reset() { *this = CUserInfoParam(); }

CUserInfoMgr::CUserInfoMgr(Clock clock) : clock_(clock ? clock : SystemClock) {}

void CUserInfoMgr::Reset() {
    info_.Reset();
    lastUpdateMs_ = 0;
}

BOOL CUserInfoMgr::ParseUserInfoReply(const std::string& reply) {
    // Resetting first means any failure below leaves the record holding no valid information.
    info_.Reset();
    CReplyFields fields;
    std::string errcode;
    if (!fields.Load(reply) || !fields.Find("errcode", &errcode)) return FALSE;
    info_.errcode = errcode;
    // Only "1" marks failure; any other errcode, such as "0", is taken as valid information.
    if (errcode == "1") return FALSE;

    // The other elements in the platform's order, each after the one found
    // before it.
    enum Encoding { kPlain, kBase64, kBase64Utf8 };
    const struct {
        const char* name;
        Encoding encoding;
        std::string CUserInfoParam::*field;
    } kFields[] = {
        {"id", kBase64, &CUserInfoParam::id},
        {"username", kBase64Utf8, &CUserInfoParam::username},
        {"nickname", kBase64Utf8, &CUserInfoParam::nickname},
        {"type", kBase64, &CUserInfoParam::type},
        {"head", kBase64, &CUserInfoParam::head},
        {"createtime", kBase64, &CUserInfoParam::createtime},
        {"lastlogintime", kBase64, &CUserInfoParam::lastlogintime},
        {"material_count", kPlain, &CUserInfoParam::material_count},
        {"course_count", kPlain, &CUserInfoParam::course_count},
        {"work_count", kPlain, &CUserInfoParam::work_count},
        {"score", kPlain, &CUserInfoParam::score},
    };
    // Find has moved past errcode, and restarting lets fields stored before it be found. A missing
    // field leaves the position where it was, so the next field is looked for after the last one
    // found. A field out of the listed order is skipped.
    fields.Restart();
    for (const auto& field : kFields) {
        std::string text;
        if (!fields.Next(field.name, &text)) continue;
        if (field.encoding != kPlain) text = DecodeBase64(text);
        if (field.encoding == kBase64Utf8) text = Utf8ToAnsi(text);
        info_.*field.field = text;
    }
    lastUpdateMs_ = clock_();
    return TRUE;
}

BOOL CUserInfoMgr::NeedsRefresh() const {
    if (info_.errcode == "1") return TRUE;
    // Whole minutes, rounded down: with the default 5, 299999 ms elapsed gives 4 and no refresh,
    // while 300000 gives 5 and a refresh.
    const uint64_t elapsedMinutes = (clock_() - lastUpdateMs_) / 60000;
    return elapsedMinutes >= static_cast<uint64_t>(refreshMinutes_);
}

BOOL CUserInfoMgr::PayPoints(const std::string& account, const tagPayPointsRequest* request, int* result) {
    if (!request) return FALSE;
    const std::string token = CUserIniOperate(account).GetToken();
    const std::string body = CInterface::PackParams({token, request->id, request->kind}, 1);
    std::string reply;
    const bool posted = CInterface::SyncPost(CInterface::GetConfigValue("SCOREPAY", "SCOREPAY"), body, &reply);

    // A reply without a code this client knows changes nothing.
    CReplyFields fields;
    std::string errcode, scoreLeft, ignored;
    int code = -1;
    // An unreadable reply leaves *result and the score untouched and reports only whether the post
    // went through.
    if (!fields.Load(reply) || !fields.Find("errcode", &errcode) || !ReadReplyCode(errcode, 0, 4, &code))
        return posted;
    if (result) *result = code;
    fields.Restart();
    // Moves past score_pay so score_left is looked for after it. When score_pay is missing, the
    // position stays before the first child and score_left is still found.
    fields.Next("score_pay", &ignored);
    if (fields.Next("score_left", &scoreLeft)) info_.score = scoreLeft;
    return posted;
}

BOOL CUserInfoMgr::UsageCount(const tagUsageCountRequest* request, int* result) {
    if (!request) return FALSE;
    const std::string body =
        CInterface::PackParams({request->id, request->action, request->category}, 1);
    std::string reply;
    const bool posted = CInterface::SyncPost(CInterface::GetConfigValue("UCOLLECT", "UCOLLECT"), body, &reply);
    CReplyFields fields;
    std::string errcode;
    int code = -1;
    // Any text ReadReplyCode accepts, at most nine digits, lies inside this range.
    if (fields.Load(reply) && fields.Find("errcode", &errcode) && ReadReplyCode(errcode, INT_MIN + 1, INT_MAX, &code) &&
        result) {
        *result = code;
    }
    return posted;
}

std::string CUserInfoOperate::GetUserInfoFolder(const std::string& account) {
    return common::pathhelper::GetUserInfoFolder(account);
}

std::string CUserInfoOperate::GetHeadPicturePath(const std::string& account) {
    return common::pathhelper::GetUserHeadPicturePath(account);
}

std::string CUserInfoOperate::GetUserInfoIniPath(const std::string& account) {
    return common::pathhelper::GetUserInfoIniPath(account);
}
