/*
 * Builds the account settings dialog once, in the constructor, as a window-modal child of the
 * owner's top-level widget, and keeps pointers to its fields and buttons in Impl. open fills the
 * fields and shows the dialog without blocking. The caller then reads fields(), writes the notice
 * and calls setTesting while the handlers run on button clicks. Handlers are looked up at click
 * time, so they can be set or replaced after construction.
 */
#include "platform/gui/AccountDialog.h"

#include <QCheckBox>
#include <QDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

#include "platform/gui/QtText.h"
#include "platform/gui/Window.h"

namespace vd::platform {

struct AccountDialog::Impl {
    QPointer<QDialog> dialog;  // a child of the owner's top-level widget; deleted with this or with it
    QLineEdit* apiKey = nullptr;
    QLineEdit* secretKey = nullptr;
    QCheckBox* showSecret = nullptr;
    QLineEdit* host = nullptr;
    QLabel* notice = nullptr;
    QPushButton* test = nullptr;
    QPushButton* save = nullptr;
    QPushButton* cancel = nullptr;
    QPushButton* remove = nullptr;
    std::function<void()> onTest;
    std::function<void()> onSave;
    std::function<void()> onDelete;

    // Gives a widget an object name, for finding it by name, and an accessible name for screen
    // readers, then returns it so creating and naming fit in one expression.
    template <typename W>
    W* named(W* widget, const char* objectName, const QString& accessibleName) {
        widget->setObjectName(QString::fromLatin1(objectName));
        widget->setAccessibleName(accessibleName);
        return widget;
    }

    QLineEdit* field(const char* objectName, const QString& accessibleName) {
        return named(new QLineEdit(dialog), objectName, accessibleName);
    }

    // handler points at one of the three std::function members instead of holding a copy, so a
    // click runs whatever is stored there at that moment, and an empty one does nothing. A null
    // handler leaves the button unconnected. With the dialog as the connection's context, the
    // connection ends when the dialog is deleted.
    QPushButton* button(const char* objectName, const QString& text, const QString& accessibleName, std::function<void()> Impl::*handler) {
        auto* made = named(new QPushButton(text, dialog), objectName, accessibleName);
        if (handler != nullptr)
            QObject::connect(made, &QPushButton::clicked, dialog, [this, handler] {
                if (this->*handler) (this->*handler)();
            });
        return made;
    }

    void build(QWidget* owner) {
        dialog = new QDialog(owner);
        dialog->setObjectName(QStringLiteral("accountDialog"));
        dialog->setWindowTitle(qtText(u8"账号设置"));
        dialog->setWindowModality(Qt::WindowModal);

        apiKey = field("apiKey", QStringLiteral("API Key"));
        secretKey = field("secretKey", QStringLiteral("Secret Key"));
        secretKey->setEchoMode(QLineEdit::Password);
        showSecret = named(new QCheckBox(qtText(u8"显示 Secret Key(&W)"), dialog), "showSecret", qtText(u8"显示 Secret Key"));
        // Unchecking brings back Password mode; open unchecks the box, so each opening starts with
        // the secret hidden.
        QObject::connect(showSecret, &QCheckBox::toggled, secretKey,
                         [this](bool shown) { secretKey->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password); });
        host = field("host", qtText(u8"服务主机"));

        auto* keys = new QFormLayout;
        // The & in a label marks its shortcut letter; with the buddy set, Alt plus that letter
        // moves focus to the field.
        auto* apiKeyLabel = new QLabel(QStringLiteral("API Key(&A):"), dialog);
        apiKeyLabel->setBuddy(apiKey);
        keys->addRow(apiKeyLabel, apiKey);
        auto* secretKeyLabel = new QLabel(QStringLiteral("Secret Key(&S):"), dialog);
        secretKeyLabel->setBuddy(secretKey);
        keys->addRow(secretKeyLabel, secretKey);
        keys->addRow(QString(), showSecret);

        auto* advanced = new QGroupBox(qtText(u8"高级"), dialog);
        auto* advancedRows = new QFormLayout(advanced);
        auto* hostLabel = new QLabel(qtText(u8"服务主机(&H):"), advanced);
        hostLabel->setBuddy(host);
        advancedRows->addRow(hostLabel, host);

        notice = new QLabel(dialog);
        notice->setObjectName(QStringLiteral("notice"));
        notice->setTextInteractionFlags(Qt::TextSelectableByMouse);
        notice->setAccessibleName(qtText(u8"连接状态"));

        test = button("testConnection", qtText(u8"测试连接(&T)"), qtText(u8"测试连接"), &Impl::onTest);
        save = button("save", qtText(u8"保存"), qtText(u8"保存"), &Impl::onSave);
        // 取消 gets no handler; it is wired to reject below, which hides the dialog.
        cancel = button("cancel", qtText(u8"取消"), qtText(u8"取消"), nullptr);
        remove = button("deleteAccount", qtText(u8"删除已保存的账号(&D)"), qtText(u8"删除已保存的账号"), &Impl::onDelete);
        // Enter in any field presses 保存.
        save->setDefault(true);
        QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);

        auto* buttons = new QHBoxLayout;
        buttons->addWidget(test);
        buttons->addWidget(remove);
        buttons->addStretch(1);
        buttons->addWidget(save);
        buttons->addWidget(cancel);

        auto* column = new QVBoxLayout(dialog);
        column->addLayout(keys);
        column->addWidget(advanced);
        column->addWidget(notice);
        column->addLayout(buttons);

        // Tab walks the fields from top to bottom, then the buttons in the order the button row
        // shows them.
        QWidget::setTabOrder(apiKey, secretKey);
        QWidget::setTabOrder(secretKey, showSecret);
        QWidget::setTabOrder(showSecret, host);
        QWidget::setTabOrder(host, test);
        QWidget::setTabOrder(test, remove);
        QWidget::setTabOrder(remove, save);
        QWidget::setTabOrder(save, cancel);
        dialog->setMinimumWidth(440);
    }
};

AccountDialog::AccountDialog(const Window& owner) : impl_(std::make_unique<Impl>()) { impl_->build(owner.widget()); }

// The QPointer is null once the owner's widget has deleted the dialog along with itself, so the
// dialog is never deleted twice.
AccountDialog::~AccountDialog() { delete impl_->dialog.data(); }

// Resets every field, hides the secret again, clears the notice and re-enables 测试连接 and 保存, so
// nothing from an earlier opening or an unfinished test carries over.
void AccountDialog::open(const AccountFields& fields) {
    impl_->apiKey->setText(toQString(fields.apiKey));
    impl_->secretKey->setText(toQString(fields.secretKey));
    impl_->host->setText(toQString(fields.host));
    impl_->showSecret->setChecked(false);
    impl_->notice->clear();
    setTesting(false);
    QDialog* dialog = impl_->dialog.data();
    if (dialog == nullptr) return;
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    impl_->apiKey->setFocus();
}

// reject only hides the dialog; it stays built for the next open.
void AccountDialog::close() {
    if (QDialog* dialog = impl_->dialog.data()) dialog->reject();
}

bool AccountDialog::isOpen() const {
    const QDialog* dialog = impl_->dialog.data();
    return dialog != nullptr && dialog->isVisible();
}

// Leading and trailing white space is removed, so a pasted key with a trailing space or newline
// comes back bare.
AccountFields AccountDialog::fields() const {
    return {fromQString(impl_->apiKey->text().trimmed()), fromQString(impl_->secretKey->text().trimmed()),
            fromQString(impl_->host->text().trimmed())};
}

Text AccountDialog::notice() const { return fromQString(impl_->notice->text()); }

void AccountDialog::setNotice(const Text& text) { impl_->notice->setText(toQString(text)); }

// 删除已保存的账号 and 取消 stay usable while a test runs.
void AccountDialog::setTesting(bool testing) {
    impl_->test->setEnabled(!testing);
    impl_->save->setEnabled(!testing);
}

void AccountDialog::setTestHandler(std::function<void()> handler) { impl_->onTest = std::move(handler); }

void AccountDialog::setSaveHandler(std::function<void()> handler) { impl_->onSave = std::move(handler); }

void AccountDialog::setDeleteHandler(std::function<void()> handler) { impl_->onDelete = std::move(handler); }

}  // namespace vd::platform
