/*
 * Builds a fixed-size Qt top-level window from a WindowLayout and gives typed access to its
 * controls by name. The constructor lays out a column of client area and status line, with a menu
 * bar added above later if asked. It creates each described control under its holder in the order
 * given, chains Tab stops in reading order and adds page-switching shortcuts. Impl maps each
 * control name to its kind and widget, or to file-dialog state; accessors look a name up and check
 * the kind, returning a wrapper around null or aborting when unknown controls are fatal.
 * Background work goes through one BackgroundWork tied to the top widget.
 */
#include "platform/gui/Window.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

#include "platform/gui/Accessibility.h"
#include "platform/gui/BackgroundWork.h"
#include "platform/gui/EditBoxWidget.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/LabelWidget.h"
#include "platform/gui/PictureBoxWidget.h"
#include "platform/gui/QtText.h"
#include "platform/gui/ShapeBoxWidget.h"
#include "platform/gui/TabControlWidget.h"

namespace vd::platform {

namespace {

// The window's top widget, which reports every close through closed.
class TopLevelWidget : public QWidget {
public:
    std::function<void()> closed;

protected:
    // The close is always accepted; no delete-on-close attribute is set, so Qt only hides the
    // widget and ~Window still deletes it.
    void closeEvent(QCloseEvent* event) override {
        event->accept();
        if (closed) closed();
    }
};

}  // namespace

struct Window::Impl {
    // One named control: widget is set for the visible kinds, and dialog only for FileDialog.
    struct Entry {
        ControlKind kind;
        QWidget* widget = nullptr;
        std::unique_ptr<FileDialogState> dialog;
    };

    TopLevelWidget* top = nullptr;  // owned: deleted in ~Window
    QWidget* client = nullptr;      // the layout's client area, under a menu bar and above the status line
    QLabel* statusLine = nullptr;
    QVBoxLayout* column = nullptr;
    QMenuBar* menuBar = nullptr;
    // The transparent comparator lets find take a string_view name without building a Text.
    std::map<Text, Entry, std::less<>> controls;
    std::unique_ptr<BackgroundWork> work;
    // Off by default; while it is false, unknown or mismatched names give null instead of
    // aborting.
    bool unknownControlsFatal = false;

    // Returns null when the name is absent or was registered under another kind; with
    // unknownControlsFatal set, both cases abort the process instead.
    const Entry* find(std::string_view name, ControlKind kind) const {
        const auto it = controls.find(name);
        if (it == controls.end() || it->second.kind != kind) {
            if (unknownControlsFatal) stopOnUnknown(name);
            return nullptr;
        }
        return &it->second;
    }

    // The name is converted to UTF-8 for stderr, which is flushed before abort so the message is
    // not lost in a buffer.
    [[noreturn]] static void stopOnUnknown(std::string_view name) {
        std::fprintf(stderr, "no control named \"%s\" of the kind asked for\n", toQString(Text(name)).toUtf8().constData());
        std::fflush(stderr);
        std::abort();
    }

    // The static_cast relies on find's kind check: each kind maps to the widget class that make
    // created for it.
    template <typename W>
    W* widget(std::string_view name, ControlKind kind) const {
        const Entry* entry = find(name, kind);
        return entry != nullptr ? static_cast<W*>(entry->widget) : nullptr;
    }

    // Parents are looked up when the child is added, so a parent must come earlier in
    // layout.controls. An unknown parent, or one that is neither a tab control nor a group box,
    // gives null.
    QWidget* holderFor(const ControlDescription& desc) const {
        if (desc.parent.empty()) return client;
        const auto it = controls.find(desc.parent);
        // A null holder makes add drop the control silently, with no entry under its name.
        if (it == controls.end()) return nullptr;
        if (it->second.kind == ControlKind::TabControl) return static_cast<TabControlWidget*>(it->second.widget)->page(desc.page);
        if (it->second.kind == ControlKind::GroupBox) return it->second.widget;
        return nullptr;
    }

    // FileDialog has no widget; add handles that kind before reaching here.
    QWidget* make(const ControlDescription& desc, QWidget* holder) {
        switch (desc.kind) {
            case ControlKind::TabControl: return new TabControlWidget(desc, holder);
            case ControlKind::Label: return new LabelWidget(desc, holder);
            case ControlKind::PictureBox: return new PictureBoxWidget(desc, holder);
            case ControlKind::ShapeBox: return new ShapeBoxWidget(desc, holder);
            case ControlKind::EditBox: return new EditBoxWidget(desc, holder);
            case ControlKind::Button: {
                auto* button = new QPushButton(toQString(desc.text), holder);
                button->setAutoDefault(false);
                return button;
            }
            case ControlKind::RadioButton: {
                auto* radio = new QRadioButton(toQString(desc.text), holder);
                radio->setChecked(desc.checked);
                return radio;
            }
            case ControlKind::GroupBox: {
                // Opaque: shown, it covers what lies beneath it.
                auto* group = new QGroupBox(toQString(desc.text), holder);
                group->setAutoFillBackground(true);
                return group;
            }
            case ControlKind::FileDialog: break;
        }
        return nullptr;
    }

    // A repeated name replaces the earlier entry through insert_or_assign; the earlier widget
    // stays a child of its holder but can no longer be found by name.
    void add(const ControlDescription& desc) {
        Entry entry{desc.kind, nullptr, nullptr};
        if (desc.kind == ControlKind::FileDialog) {
            entry.dialog = std::make_unique<FileDialogState>();
        } else {
            QWidget* holder = holderFor(desc);
            if (holder == nullptr) return;
            QWidget* widget = make(desc, holder);
            widget->setObjectName(toQString(desc.name));
            // Labels never get the font here; other controls only when the description names a
            // face or a positive pixel size, and otherwise they inherit the top widget's default
            // font.
            if (desc.kind != ControlKind::Label && (!desc.font.face.empty() || desc.font.pixelSize > 0))
                widget->setFont(fontFor(desc.font));
            // The geometry is in the holder's coordinates: the client area, a tab page or a group
            // box.
            widget->setGeometry(desc.x, desc.y, desc.width, desc.height);
            widget->setVisible(desc.visible);
            entry.widget = widget;
            // This looks up desc.parent in controls, which already holds the parent because
            // parents are added first.
            keepClearOfTabBar(desc, widget);
        }
        controls.insert_or_assign(desc.name, std::move(entry));
    }

    // Tab visits the controls in reading order: rows from top to bottom, each row from left to
    // right. One chain for all pages: Tab skips the controls of hidden pages.
    void orderTabStops() const {
        struct Stop {
            QWidget* widget;
            QPoint place;
        };
        std::vector<Stop> stops;
        // findChildren searches recursively, so controls inside tab pages and group boxes are
        // included.
        for (QWidget* child : top->findChildren<QWidget*>()) {
            // Widgets that do not take Tab focus are skipped, and so are those with a focus proxy,
            // since the proxy is itself a child and gets its own stop.
            if ((child->focusPolicy() & Qt::TabFocus) == 0 || child->focusProxy() != nullptr) continue;
            // Each place is mapped to top's coordinates so controls in different holders can be
            // compared.
            stops.push_back({child, child->mapTo(top, QPoint(0, 0))});
        }
        std::stable_sort(stops.begin(), stops.end(), [](const Stop& a, const Stop& b) { return a.place.y() < b.place.y(); });
        // Controls whose tops lie this close are one row (图片框1 and 图片框2 differ by a pixel).
        constexpr int kRowTolerance = 12;
        // A row starts at its first stop and takes each following stop whose top is at most 12
        // pixels lower. For tops 100, 105, 112 and 113, the first three form one row (0, 5 and 12
        // below) and 113 starts the next (13 below).
        for (auto row = stops.begin(); row != stops.end();) {
            auto end = row;
            while (end != stops.end() && end->place.y() - row->place.y() <= kRowTolerance) ++end;
            // Sorting stays within [row, end), and end was fixed before this sort, so reordering
            // cannot change the row's extent.
            std::stable_sort(row, end, [](const Stop& a, const Stop& b) { return a.place.x() < b.place.x(); });
            row = end;
        }
        // Each stop is linked to the next, which gives one chain from the first stop to the last.
        for (std::size_t i = 1; i < stops.size(); ++i) QWidget::setTabOrder(stops[i - 1].widget, stops[i].widget);
    }

    // Ctrl+Tab and Ctrl+Shift+Tab switch the pages of the window's outer tab control.
    void addPageShortcuts(const WindowLayout& layout) const {
        // Only the first tab control with no parent gets the shortcuts; the loop returns after
        // setting them up.
        for (const ControlDescription& desc : layout.controls) {
            if (desc.kind != ControlKind::TabControl || !desc.parent.empty()) continue;
            auto* tabs = widget<TabControlWidget>(desc.name, ControlKind::TabControl);
            if (tabs == nullptr) continue;
            auto step = [tabs](int by) {
                const int count = tabs->pageCount();
                // Adding count keeps the index non-negative: with current page 0, by -1 and count
                // 3, (0 - 1 + 3) % 3 gives page 2.
                if (count > 0) tabs->setCurrentPage((tabs->currentPage() + by + count) % count);
            };
            auto* next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), top);
            // tabs is the receiver, so the shortcut stops acting once the tab control is
            // destroyed.
            QObject::connect(next, &QShortcut::activated, tabs, [step] { step(1); });
            // Qt reports Shift+Tab as Key_Backtab, so the reverse shortcut is written with
            // Backtab.
            auto* previous = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), top);
            QObject::connect(previous, &QShortcut::activated, tabs, [step] { step(-1); });
            return;
        }
    }

    // A multi-line edit box placed under the tab row of its page keeps its text below the row.
    void keepClearOfTabBar(const ControlDescription& desc, QWidget* created) const {
        // Only edit boxes placed directly in a parent are considered; this runs from the
        // constructor, where unknownControlsFatal is still false, so a group-box parent only makes
        // the lookup below return null.
        if (desc.kind != ControlKind::EditBox || desc.parent.empty()) return;
        const auto* tab = widget<TabControlWidget>(desc.parent, ControlKind::TabControl);
        // For example, a bar height of 24 and desc.y of 10 reserve 14 pixels at the top of the
        // edit box.
        if (tab != nullptr && desc.y < tab->barHeight())
            static_cast<EditBoxWidget*>(created)->reserveTop(tab->barHeight() - desc.y);
    }
};

// The order matters: every control must exist before Tab stops are chained and shortcuts are
// found, and BackgroundWork is made last with the finished top widget.
Window::Window(const WindowLayout& layout) : impl_(std::make_unique<Impl>()) {
    installAccessibleRoles();
    impl_->top = new TopLevelWidget;
    impl_->top->setFont(defaultGuiFont());
    impl_->top->setWindowTitle(toQString(layout.caption));
    impl_->top->move(layout.x, layout.y);
    // The window is as large as its parts and cannot be resized: a menu bar, when one is set,
    // the client area of the layout's size, and the status line.
    auto* column = impl_->column = new QVBoxLayout(impl_->top);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // SetFixedSize pins top to the layout's size hint, so the window grows by exactly the menu
    // bar's height when one is added and cannot be resized by the user.
    column->setSizeConstraint(QLayout::SetFixedSize);
    impl_->client = new QWidget(impl_->top);
    impl_->client->setFixedSize(layout.clientWidth, layout.clientHeight);
    column->addWidget(impl_->client);
    auto* statusBar = new QStatusBar(impl_->top);
    // There is no size grip, because the window's size is fixed.
    statusBar->setSizeGripEnabled(false);
    impl_->statusLine = new QLabel(statusBar);
    impl_->statusLine->setObjectName(QStringLiteral("statusLine"));
    impl_->statusLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The stretch factor of 1 lets the status line take the whole width of the status bar.
    statusBar->addWidget(impl_->statusLine, 1);
    column->addWidget(statusBar);
    for (const ControlDescription& desc : layout.controls) impl_->add(desc);
    impl_->orderTabStops();
    impl_->addPageShortcuts(layout);
    impl_->work = std::make_unique<BackgroundWork>(impl_->top);
}

// BackgroundWork is torn down first, while top and the widgets it was given still exist; deleting
// top then deletes every child widget, shortcut and polling timer.
Window::~Window() {
    impl_->work.reset();
    delete impl_->top;
}

bool Window::runInBackground(std::function<void()> work, std::function<void()> done) {
    return impl_->work->start(std::move(work), std::move(done));
}

bool Window::busy() const { return impl_->work->busy(); }

// When nothing is running, step runs at once, before this returns; otherwise a timer checks every
// 50 ms.
void Window::runWhenIdle(std::function<void()> step) {
    if (!busy()) {
        step();
        return;
    }
    auto* poll = new QTimer(impl_->top);
    // The timer is stopped before step runs, so step runs at most once; the timer is a child of
    // top, so if the window is destroyed first, step never runs.
    QObject::connect(poll, &QTimer::timeout, poll, [this, poll, step = std::move(step)] {
        if (busy()) return;
        poll->stop();
        poll->deleteLater();
        step();
    });
    poll->start(50);
}

// Names are resolved through controlWidget, which ignores kind, so a FileDialog name resolves to
// null and counts as unknown. Unknown names are dropped, or abort the process when unknown
// controls are fatal.
void Window::setWorkControls(const std::vector<std::string_view>& names) {
    std::vector<QWidget*> widgets;
    for (std::string_view name : names) {
        QWidget* widget = controlWidget(name);
        if (widget == nullptr && impl_->unknownControlsFatal) Impl::stopOnUnknown(name);
        if (widget != nullptr) widgets.push_back(widget);
    }
    impl_->work->setWorkControls(std::move(widgets));
}

void Window::setAbandonHandler(std::function<void()> handler) { impl_->work->setAbandonHandler(std::move(handler)); }

void Window::abandonBackgroundWork() { impl_->work->abandon(); }

void Window::setUnknownControlsFatal(bool fatal) { impl_->unknownControlsFatal = fatal; }

// onCreated runs before the window is first shown.
void Window::open(const std::function<void()>& onCreated) {
    if (onCreated) onCreated();
    impl_->top->show();
}

// This goes through closeEvent, so the closed handler runs here as for a user close.
void Window::close() { impl_->top->close(); }

void Window::setClosedHandler(std::function<void()> handler) { impl_->top->closed = std::move(handler); }

bool Window::isActive() const { return impl_->top->isVisible() && impl_->top->isActiveWindow(); }

void Window::stepAside() { impl_->top->hide(); }

// The minimized bit is cleared first; show and raise alone would leave a minimized window
// iconified.
void Window::bringToFront() {
    QWidget* top = impl_->top;
    top->setWindowState(top->windowState() & ~Qt::WindowMinimized);
    top->show();
    top->raise();
    top->activateWindow();
}

void Window::addShortcut(const char* keys, std::function<void()> handler) {
    // keys is parsed as Latin-1 in PortableText form, such as "Ctrl+O".
    auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(keys), QKeySequence::PortableText), impl_->top);
    QObject::connect(shortcut, &QShortcut::activated, impl_->top, std::move(handler));
}

Text Window::caption() const { return fromQString(impl_->top->windowTitle()); }

void Window::setCaption(const Text& caption) { impl_->top->setWindowTitle(toQString(caption)); }

Label Window::label(std::string_view name) const { return Label(impl_->widget<LabelWidget>(name, ControlKind::Label)); }

Button Window::button(std::string_view name) const { return Button(impl_->widget<QPushButton>(name, ControlKind::Button)); }

PictureBox Window::pictureBox(std::string_view name) const {
    return PictureBox(impl_->widget<PictureBoxWidget>(name, ControlKind::PictureBox));
}

RadioButton Window::radioButton(std::string_view name) const {
    return RadioButton(impl_->widget<QRadioButton>(name, ControlKind::RadioButton));
}

EditBox Window::editBox(std::string_view name) const { return EditBox(impl_->widget<EditBoxWidget>(name, ControlKind::EditBox)); }

ShapeBox Window::shapeBox(std::string_view name) const {
    return ShapeBox(impl_->widget<ShapeBoxWidget>(name, ControlKind::ShapeBox));
}

GroupBox Window::groupBox(std::string_view name) const { return GroupBox(impl_->widget<QGroupBox>(name, ControlKind::GroupBox)); }

TabControl Window::tabControl(std::string_view name) const {
    return TabControl(impl_->widget<TabControlWidget>(name, ControlKind::TabControl));
}

// The pointer refers to state owned by the entry and stays valid while the Window lives; it is
// null for an absent name or one of another kind.
FileDialog Window::fileDialog(std::string_view name) const {
    const Impl::Entry* entry = impl_->find(name, ControlKind::FileDialog);
    return FileDialog(entry != nullptr ? entry->dialog.get() : nullptr);
}

// This does no kind check and never aborts; it gives null for unknown names and for file dialogs.
QWidget* Window::controlWidget(std::string_view name) const {
    const auto it = impl_->controls.find(name);
    return it != impl_->controls.end() ? it->second.widget : nullptr;
}

QWidget* Window::widget() const { return impl_->top; }

QWidget* Window::clientArea() const { return impl_->client; }

void Window::addMenu(const Text& title, const std::vector<MenuItem>& items) {
    // The menu bar is created on the first call and handed to the layout's setMenuBar, which
    // places it above the client area.
    if (impl_->menuBar == nullptr) {
        impl_->menuBar = new QMenuBar(impl_->top);
        impl_->menuBar->setObjectName(QStringLiteral("menuBar"));
        // In the window on every desktop, so the window's size does not depend on a global menu.
        impl_->menuBar->setNativeMenuBar(false);
        impl_->column->setMenuBar(impl_->menuBar);
    }
    QMenu* menu = impl_->menuBar->addMenu(toQString(title));
    for (const MenuItem& item : items) {
        QAction* action = menu->addAction(toQString(item.text));
        // Checkable items report through toggled with the new state, and their action is not
        // connected; other items use triggered, and items with no callback do nothing.
        if (item.isCheckable) {
            action->setCheckable(true);
            action->setChecked(item.checked);
            // The item is connected after setChecked, so setting its first state does not fire
            // toggled.
            if (item.toggled) QObject::connect(action, &QAction::toggled, impl_->top, item.toggled);
        } else if (item.action) {
            QObject::connect(action, &QAction::triggered, impl_->top, item.action);
        }
    }
}

Text Window::statusText() const { return fromQString(impl_->statusLine->text()); }

void Window::setStatusText(const Text& text) { impl_->statusLine->setText(toQString(text)); }

}  // namespace vd::platform
