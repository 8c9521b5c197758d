#pragma once

#include <functional>
#include <memory>

#include "common/Text.h"

namespace vd::platform {

class Window;

// What the account dialog's fields hold.
struct AccountFields {
    Text apiKey;
    Text secretKey;
    Text host;
};

// 账号设置: API Key, Secret Key (hidden as typed, with a toggle that shows it), the service host
// under 高级, a one-line notice and the buttons 测试连接, 保存 (Enter), 取消 (Esc) and
// 删除已保存的账号. Presentation only: the buttons run the handlers set here; 取消 closes it.
class AccountDialog {
public:
    explicit AccountDialog(const Window& owner);
    ~AccountDialog();
    AccountDialog(const AccountDialog&) = delete;
    AccountDialog& operator=(const AccountDialog&) = delete;

    // Shows the dialog with these fields and an empty notice, modal for the owner; returns at once.
    void open(const AccountFields& fields);
    void close();
    bool isOpen() const;

    AccountFields fields() const;
    Text notice() const;
    void setNotice(const Text& text);
    // While a connection test runs, 测试连接 and 保存 are unavailable.
    void setTesting(bool testing);

    void setTestHandler(std::function<void()> handler);
    void setSaveHandler(std::function<void()> handler);
    void setDeleteHandler(std::function<void()> handler);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vd::platform
