#pragma once

#include "app/App.h"

namespace vd {

class Account;

// Texts of the menu bar; "&" marks the Alt+letter.
inline constexpr const char* kMenuFile = "文件(&F)";
inline constexpr const char* kMenuCapture = "截图识别(&C)\tCtrl+Alt+A";
inline constexpr const char* kMenuBatch = "批量识别(&B)…";
inline constexpr const char* kMenuQuit = "退出(&X)";
inline constexpr const char* kMenuSettings = "设置(&S)";
inline constexpr const char* kMenuAccount = "账号(&A)…";
inline constexpr const char* kMenuAutoCopy = "识别后自动复制(&C)";
inline constexpr const char* kMenuHelp = "帮助(&H)";
inline constexpr const char* kMenuAbout = "关于 vision-desk(&A)";
inline constexpr const char* kAboutCaption = "关于 vision-desk";
inline constexpr const char* kAboutText = "vision-desk：人脸对比、文字识别与车牌识别，使用百度 AI 开放平台的视觉服务。";

// The menu bar: 文件 (截图识别, 批量识别…, 退出), 设置 (账号…, opens the account dialog; 识别后自动复制),
// 帮助 (关于 vision-desk).
void bindMainMenu(App& app, Account& account);

}  // namespace vd
