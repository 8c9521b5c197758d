#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/gui/Controls.h"
#include "platform/gui/Layout.h"

class QWidget;

namespace vd::platform {

// One command of a menu. "&" marks the letter that chooses it from the keyboard.
struct MenuItem {
    MenuItem(Text itemText, std::function<void()> run) : text(std::move(itemText)), action(std::move(run)) {}
    // A checkable entry shows its state and reports each change.
    static MenuItem checkable(Text itemText, bool isChecked, std::function<void(bool)> onToggled) {
        MenuItem item(std::move(itemText), {});
        item.isCheckable = true;
        item.checked = isChecked;
        item.toggled = std::move(onToggled);
        return item;
    }

    Text text;  // "\t" then a key's name shows the key beside the text, without binding it
    std::function<void()> action;
    bool isCheckable = false;
    bool checked = false;
    std::function<void(bool)> toggled;
};

// 窗口: a window built from its layout, with fixed places, a client area of the layout's size
// that cannot be resized, and controls found by their layout names.
class Window {
public:
    explicit Window(const WindowLayout& layout);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Raises the "created" event (runs onCreated), then shows the window.
    void open(const std::function<void()>& onCreated = {});
    void close();
    // Runs when the user (or close()) closes the window.
    void setClosedHandler(std::function<void()> handler);

    // True while the window is the active one, the one in front that takes the keyboard.
    bool isActive() const;
    // Hides the window, to keep it out of a screen capture.
    void stepAside();
    // Shows the window again when it stepped aside, raises it and asks for the keyboard.
    void bringToFront();
    // Runs `handler` when the key sequence (in Qt's portable text form, "Ctrl+Alt+A") is
    // pressed while the window is active.
    void addShortcut(const char* keys, std::function<void()> handler);

    Text caption() const;
    void setCaption(const Text& caption);

    // Adds a menu to the menu bar above the client area (made with the first menu; the window grows
    // by its height, the client area keeps its size). "&" in the title marks its Alt+letter.
    void addMenu(const Text& title, const std::vector<MenuItem>& items);

    // The status line at the window's bottom: one line of plain text for short notices.
    Text statusText() const;
    void setStatusText(const Text& text);

    Label label(std::string_view name) const;
    Button button(std::string_view name) const;
    PictureBox pictureBox(std::string_view name) const;
    RadioButton radioButton(std::string_view name) const;
    EditBox editBox(std::string_view name) const;
    ShapeBox shapeBox(std::string_view name) const;
    GroupBox groupBox(std::string_view name) const;
    TabControl tabControl(std::string_view name) const;
    FileDialog fileDialog(std::string_view name) const;

    // Runs `work` on a worker thread, then `done` on the GUI thread; meanwhile the window is busy
    // (BackgroundWork.h). False, and nothing runs, while other work is under way.
    bool runInBackground(std::function<void()> work, std::function<void()> done);
    bool busy() const;
    // Runs `step` on the GUI thread as soon as no work is under way: at once when none is.
    void runWhenIdle(std::function<void()> step);
    // The controls, by name, that are disabled while the window is busy.
    void setWorkControls(const std::vector<std::string_view>& names);
    // Runs when work under way is abandoned; it should make the work return soon.
    void setAbandonHandler(std::function<void()> handler);
    // Ends work under way without its done step and waits for the worker. Also on destruction.
    void abandonBackgroundWork();

    // From now on a name that finds no control of the kind asked for ends the program at once,
    // with a line on stderr, instead of giving a null handle.
    void setUnknownControlsFatal(bool fatal);

    // The widget of a drawn control (objectName is its name in UTF-8), or nullptr.
    QWidget* controlWidget(std::string_view name) const;
    // The top-level widget.
    QWidget* widget() const;
    // The widget that holds the layout's controls, of the layout's client size.
    QWidget* clientArea() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vd::platform
