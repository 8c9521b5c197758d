#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "app/App.h"
#include "platform/gui/AccountDialog.h"
#include "platform/gui/SecretStore.h"
#include "vision/SavedAccountNames.h"

namespace vd {

// Texts of the account dialog's notice line.
inline constexpr const char* kNoticeConnected = "连接成功：已取得访问令牌";
inline constexpr const char* kNoticeWrongKey = "密钥有误：";
inline constexpr const char* kNoticeUnreachable = "无法连接服务器：";
inline constexpr const char* kNoticeUnexpected = "服务器的答复无法识别";
inline constexpr const char* kNoticeTesting = "正在测试连接…";
inline constexpr const char* kNoticeNoStore = "没有可用的系统密钥存储：账号只用于本次运行，未保存";
inline constexpr const char* kNoticeDeleted = "已删除保存的账号，此后使用内置密钥";
inline constexpr const char* kNoticeMissingKeys = "请填写 API Key 和 Secret Key";
inline constexpr const char* kNoticeBusy = "请等当前的请求结束";

// The one line that tells the result of fetchAccessToken with the dialog's keys.
Text connectionTestNotice(const Text& result, const Text& host);
// Whether a token reply says that the key is wrong ("error":"invalid_client").
bool saysKeyIsWrong(const Text& reply);

// The user's own account: a saved account (keys in the secret store, host in the settings file)
// replaces the built-in keys of visionClient; without one the built-in keys stay. Holds the
// account dialog (设置 > 账号…).
class Account {
public:
    explicit Account(App& app);
    ~Account();
    Account(const Account&) = delete;
    Account& operator=(const Account&) = delete;

    // Reads the saved account without blocking the window (which takes no input meanwhile), gives
    // it to visionClient, then runs `then`.
    void loadSaved(std::function<void()> then);
    // After the token step at start: a reply that says the key is wrong opens the dialog, once
    // per start.
    void afterStartConnection(const Text& result);
    void openDialog();
    platform::AccountDialog& dialog() { return *dialog_; }

private:
    void testConnection();
    void save();
    void deleteSaved();
    void use(const platform::AccountFields& fields);
    void refreshToken();

    App& app_;
    std::unique_ptr<platform::AccountDialog> dialog_;
    platform::SecretStore store_;
    platform::AccountFields current_;  // keys empty: the built-in ones
    Text builtInHost_;
    bool openedAfterStart_ = false;
};

}  // namespace vd
