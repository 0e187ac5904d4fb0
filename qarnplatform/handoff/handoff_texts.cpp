/*
 * Defines the hand-off texts declared in handoff_texts.h, each array sized by its literal.
 */
#include "handoff_texts.h"

const char kTextVersionFormat[] = "版本：%s";
const char kTextFilesMissing[] = "DVK文件缺失，请重新安装！";
const char kTextPipeCreateFailed[] = "创建管道失败！";
const char kTextUpdaterStartFailed[] = "启动更新器程序失败！";
const char kTextUpdateFailed[] = "更新失败.";
