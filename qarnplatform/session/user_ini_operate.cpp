/*
 * Both accessors resolve through the stored user name, using the token store and the path helper.
 */
#include "user_ini_operate.h"

#include "pathhelper.h"
#include "token_mgr.h"

std::string CUserIniOperate::GetToken() const { return CTokenMgr::LoadToken(user_); }

std::string CUserIniOperate::GetSettingPath() const { return common::pathhelper::GetUserSettingPath(user_); }
