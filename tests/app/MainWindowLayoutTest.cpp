/*
 * Checks the main window built from mainWindowLayout against kControls, a table of every drawn
 * control with its holder, page, rectangle, text, colour, alignment, font and flags. The fixture
 * builds the window but leaves it closed. Tests that need real geometry, focus or a menu bar open
 * it and wait until it is exposed. One test compares it with a second window that has no menu, to
 * show the bar only adds height. Other tests check that every text has glyphs and fits, that tab
 * rows cover no control, which labels are selectable, and keyboard order, page switching and
 * button keys.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRawFont>
#include <QStyle>
#include <QTabBar>
#include <QTest>
#include <set>
#include <string>

#include "app/Account.h"
#include "app/MainMenu.h"
#include "app/MainWindowLayout.h"
#include "platform/gui/EditBoxWidget.h"
#include "platform/gui/LabelWidget.h"
#include "platform/gui/PictureBoxWidget.h"
#include "platform/gui/ShapeBoxWidget.h"
#include "platform/gui/TabControlWidget.h"
#include "platform/gui/Window.h"
#include "tests/support/gui/GuiTestSupport.h"

namespace vd {
namespace {

using platform::ControlKind;
using vd::test::qs;

// Text colours resolved by colourOf; None marks rows whose kind has no colour check.
enum class Look { None, Black, Red, Blue, Grey };
// Bit flags combined with |; each check tests its own bit with &, e.g. kHidden against isHidden.
enum Flags : unsigned { kNone = 0, kWrap = 1, kMultiLine = 2, kHidden = 4, kChecked = 8 };
// Font family groups for familiesOf; Default is held to the same list as Song.
enum class Face { Default, Hei, Song };

// One expected control. place is relative to holder, page selects a page of the holder's tab
// control and is ignored under a group box, and pixels is the font's pixel size.
struct Expected {
    const char8_t* name;
    ControlKind kind;
    const char8_t* holder;  // u8"" for the client area
    int page;
    QRect place;
    const char8_t* text;
    Look colour;
    Qt::Alignment alignment;
    Face face;
    int pixels;
    unsigned flags;
};

using K = ControlKind;
constexpr Qt::Alignment L = Qt::AlignLeft;
constexpr Qt::Alignment R = Qt::AlignRight;
constexpr Qt::Alignment C = Qt::AlignHCenter;

// The main window as its users know it.
const Expected kControls[] = {
    {u8"高级选择夹1", K::TabControl, u8"", 0, {0, 0, 632, 528}, u8"", Look::None, L, Face::Default, 12, kNone},
    {u8"图片框1", K::PictureBox, u8"高级选择夹1", 0, {30, 36, 240, 176}, u8"", Look::None, L, Face::Default, 12, kNone},
    {u8"图片框2", K::PictureBox, u8"高级选择夹1", 0, {362, 35, 240, 176}, u8"", Look::None, L, Face::Default, 12, kNone},
    {u8"打开对比图1", K::Button, u8"高级选择夹1", 0, {276, 64, 80, 32}, u8"打开图片一", Look::None, L, Face::Default, 12, kNone},
    {u8"外形框2", K::ShapeBox, u8"高级选择夹1", 0, {303, 117, 24, 16}, u8"", Look::None, L, Face::Default, 12, kNone},
    {u8"打开对比图2", K::Button, u8"高级选择夹1", 0, {276, 156, 80, 32}, u8"打开图片二", Look::None, L, Face::Default, 12, kNone},
    {u8"透明标签1", K::Label, u8"高级选择夹1", 0, {29, 211, 72, 32}, u8"图片文件名：", Look::Black, R, Face::Default, 12, kNone},
    {u8"透明标签7", K::Label, u8"高级选择夹1", 0, {105, 211, 118, 32}, u8"未选择！", Look::Blue, L, Face::Default, 12, kNone},
    {u8"透明标签2", K::Label, u8"高级选择夹1", 0, {29, 235, 72, 32}, u8"图片大小：", Look::Black, R, Face::Default, 12, kNone},
    {u8"透明标签8", K::Label, u8"高级选择夹1", 0, {105, 235, 117, 32}, u8"未选择！", Look::Blue, L, Face::Default, 12, kNone},
    {u8"透明标签3", K::Label, u8"高级选择夹1", 0, {29, 261, 72, 32}, u8"图片标识：", Look::Black, R, Face::Default, 12, kNone},
    {u8"透明标签9", K::Label, u8"高级选择夹1", 0, {106, 272, 149, 24}, u8"-", Look::Red, L, Face::Default, 12, kWrap},
    {u8"透明标签4", K::Label, u8"高级选择夹1", 0, {364, 208, 72, 34}, u8"图片文件名：", Look::Black, R, Face::Default, 12, kNone},
    {u8"透明标签10", K::Label, u8"高级选择夹1", 0, {439, 209, 96, 32}, u8"未选择！", Look::Blue, L, Face::Default, 12, kNone},
    {u8"透明标签5", K::Label, u8"高级选择夹1", 0, {364, 235, 72, 32}, u8"图片大小：", Look::Black, R, Face::Default, 12, kNone},
    {u8"透明标签11", K::Label, u8"高级选择夹1", 0, {438, 235, 96, 32}, u8"未选择！", Look::Blue, L, Face::Default, 12, kNone},
    {u8"透明标签6", K::Label, u8"高级选择夹1", 0, {364, 261, 72, 32}, u8"图片标识：", Look::Black, R, Face::Default, 12, kNone},
    {u8"透明标签12", K::Label, u8"高级选择夹1", 0, {439, 262, 157, 32}, u8"-", Look::Red, L, Face::Default, 12, kNone},
    {u8"对比人脸", K::Button, u8"高级选择夹1", 0, {216, 303, 200, 40}, u8"开始对比", Look::None, L, Face::Default, 12, kNone},
    {u8"错误框2", K::GroupBox, u8"高级选择夹1", 0, {120, 349, 392, 160}, u8"错误信息", Look::None, L, Face::Default, 12, kHidden},
    {u8"透明标签13", K::Label, u8"高级选择夹1", 0, {50, 376, 160, 32}, u8"识别结果：", Look::Grey, R, Face::Hei, 20, kNone},
    {u8"透明标签14", K::Label, u8"高级选择夹1", 0, {213, 376, 240, 32}, u8"-", Look::Red, L, Face::Hei, 19, kNone},
    {u8"透明标签16", K::Label, u8"高级选择夹1", 0, {129, 412, 80, 32}, u8"相似度：", Look::Grey, R, Face::Hei, 20, kNone},
    {u8"透明标签17", K::Label, u8"高级选择夹1", 0, {213, 414, 152, 32}, u8"-", Look::Red, L, Face::Hei, 19, kNone},
    {u8"透明标签76", K::Label, u8"高级选择夹1", 0, {158, 445, 48, 32}, u8"耗时：", Look::Blue, R, Face::Song, 16, kNone},
    {u8"透明标签77", K::Label, u8"高级选择夹1", 0, {214, 447, 64, 32}, u8"-", Look::Red, L, Face::Song, 16, kNone},
    {u8"透明标签18", K::Label, u8"错误框2", 0, {16, 26, 56, 16}, u8"错误代码：", Look::Blue, L, Face::Default, 12, kNone},
    {u8"错误代码框2", K::EditBox, u8"错误框2", 0, {83, 25, 100, 20}, u8"", Look::Red, L, Face::Default, 12, kNone},
    {u8"透明标签19", K::Label, u8"错误框2", 0, {16, 65, 56, 16}, u8"错误描述：", Look::Blue, L, Face::Default, 12, kNone},
    {u8"错误描述框2", K::EditBox, u8"错误框2", 0, {81, 55, 303, 33}, u8"", Look::Red, L, Face::Default, 12, kMultiLine},
    {u8"透明标签33", K::Label, u8"错误框2", 0, {16, 109, 56, 16}, u8"错误信息：", Look::Blue, L, Face::Default, 12, kNone},
    {u8"错误信息框2", K::EditBox, u8"错误框2", 0, {80, 96, 304, 48}, u8"", Look::Red, L, Face::Default, 12, kMultiLine},
    {u8"图片框5", K::PictureBox, u8"高级选择夹1", 1, {8, 26, 264, 166}, u8"", Look::None, L, Face::Default, 12, kNone},
    {u8"按钮2", K::Button, u8"高级选择夹1", 1, {299, 44, 104, 32}, u8"打开识别图", Look::None, L, Face::Default, 12, kNone},
    {u8"单选框1", K::RadioButton, u8"高级选择夹1", 1, {520, 47, 80, 24}, u8"文字识别", Look::None, L, Face::Default, 12, kChecked},
    {u8"单选框2", K::RadioButton, u8"高级选择夹1", 1, {520, 85, 80, 24}, u8"车牌识别", Look::None, L, Face::Default, 12, kNone},
    {u8"透明标签64", K::Label, u8"高级选择夹1", 1, {288, 86, 72, 32}, u8"图片大小：", Look::Black, R, Face::Default, 12, kNone},
    {u8"透明标签65", K::Label, u8"高级选择夹1", 1, {372, 86, 72, 32}, u8"未选择！", Look::Blue, L, Face::Default, 12, kNone},
    {u8"透明标签66", K::Label, u8"高级选择夹1", 1, {287, 108, 72, 32}, u8"识别状态：", Look::Blue, R, Face::Default, 12, kNone},
    {u8"透明标签67", K::Label, u8"高级选择夹1", 1, {374, 108, 72, 32}, u8"-", Look::Red, L, Face::Default, 12, kNone},
    {u8"开始文字识别", K::Button, u8"高级选择夹1", 1, {519, 124, 80, 60}, u8"识别", Look::None, L, Face::Default, 12, kNone},
    {u8"透明标签80", K::Label, u8"高级选择夹1", 1, {311, 129, 48, 32}, u8"耗时：", Look::Blue, R, Face::Song, 12, kNone},
    {u8"透明标签81", K::Label, u8"高级选择夹1", 1, {374, 129, 72, 32}, u8"-", Look::Red, L, Face::Default, 12, kNone},
    {u8"截图识别", K::Button, u8"高级选择夹1", 1, {519, 194, 80, 32}, u8"截图识别", Look::None, L, Face::Default, 12, kNone},
    {u8"复制全部", K::Button, u8"高级选择夹1", 1, {519, 234, 80, 32}, u8"复制全部", Look::None, L, Face::Default, 12, kNone},
    {u8"透明标签62", K::Label, u8"高级选择夹1", 1, {51, 187, 160, 32}, u8"原始图片", Look::Grey, C, Face::Hei, 16, kNone},
    {u8"透明标签63", K::Label, u8"高级选择夹1", 1, {3, 234, 160, 32}, u8"识别结果", Look::Grey, L, Face::Hei, 24, kNone},
    {u8"高级选择夹2", K::TabControl, u8"高级选择夹1", 1, {1, 270, 510, 254}, u8"", Look::None, L, Face::Default, 12, kNone},
    {u8"编辑框1", K::EditBox, u8"高级选择夹2", 0, {6, 7, 497, 243}, u8"", Look::Black, L, Face::Default, 12, kMultiLine},
    {u8"透明标签68", K::Label, u8"高级选择夹2", 1, {0, 32, 160, 32}, u8"车牌颜色：", Look::Grey, C, Face::Hei, 24, kNone},
    {u8"透明标签71", K::Label, u8"高级选择夹2", 1, {136, 34, 240, 32}, u8"-", Look::Red, L, Face::Hei, 24, kNone},
    {u8"透明标签69", K::Label, u8"高级选择夹2", 1, {0, 73, 160, 32}, u8"车牌号码：", Look::Grey, C, Face::Hei, 24, kNone},
    {u8"透明标签72", K::Label, u8"高级选择夹2", 1, {137, 74, 240, 32}, u8"-", Look::Red, L, Face::Hei, 24, kNone},
    {u8"透明标签70", K::Label, u8"高级选择夹2", 1, {0, 114, 160, 32}, u8"地区代码：", Look::Grey, C, Face::Hei, 24, kNone},
    {u8"透明标签73", K::Label, u8"高级选择夹2", 1, {138, 114, 240, 32}, u8"-", Look::Red, L, Face::Hei, 24, kNone},
};

// Black and None share the fallback of plain black.
QColor colourOf(Look look) {
    switch (look) {
        case Look::Red: return QColor(255, 0, 0);
        case Look::Blue: return QColor(0, 0, 255);
        case Look::Grey: return QColor(96, 96, 96);
        case Look::Black:
        case Look::None: break;
    }
    return QColor(0, 0, 0);
}

// Any family in a list is accepted, since the CJK font chosen depends on what is installed; every
// face other than Hei gets the Song list.
const QStringList& familiesOf(Face face) {
    static const QStringList hei{QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")};
    static const QStringList song{QStringLiteral("AR PL UMing CN"), QStringLiteral("Noto Serif CJK SC"), QStringLiteral("WenQuanYi Zen Hei")};
    return face == Face::Hei ? hei : song;
}

// SCOPED_TRACE and std::string take char text; the char8_t text holds the same UTF-8 bytes.
std::string utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

class MainWindowLayoutTest : public ::testing::Test {
protected:
    // A GUI application must exist before the fixture builds any widget.
    static void SetUpTestSuite() { vd::test::ensureGui(); }
    // Controls are looked up by their name converted with test::gbk, so the UTF-8 names in the
    // table match the window's names.
    QWidget* control(const char8_t* name) const { return window.controlWidget(vd::test::gbk(name)); }
    // Each test gets a fresh window built from the layout and left closed.
    platform::Window window{mainWindowLayout()};
};

TEST_F(MainWindowLayoutTest, CaptionAndFixedClientArea) {
    window.open();
    QWidget* top = window.widget();
    EXPECT_EQ(top->windowTitle(), qs(u8"人脸对比-百度API"));
    EXPECT_EQ(window.clientArea()->size(), QSize(632, 528));
    // Equal minimum and maximum sizes pin the window's size.
    EXPECT_EQ(top->minimumSize(), top->maximumSize()) << "not resizable";
    EXPECT_EQ(top->width(), 632);
    EXPECT_EQ(control(u8"高级选择夹1")->geometry(), QRect(0, 0, 632, 528));
}

TEST_F(MainWindowLayoutTest, MenuBarAddsItsHeightAndMovesNoControl) {
    // A second window that never gets a menu serves as the reference for sizes and positions.
    platform::Window plain{mainWindowLayout()};
    plain.open();
    AppState state;
    App app{state, window};
    Account account(app);
    // Binding the main menu is what gives window its menu bar.
    bindMainMenu(app, account);
    window.open();
    // Geometry is only final once both windows are exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(plain.widget()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.widget()));
    auto* bar = window.widget()->findChild<QMenuBar*>(QStringLiteral("menuBar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_GT(bar->height(), 0);
    EXPECT_EQ(bar->geometry().top(), 0);
    // The client area starts exactly at the bar's height below the top of the window.
    EXPECT_EQ(window.clientArea()->mapTo(window.widget(), QPoint(0, 0)), QPoint(0, bar->height())) << "the client area lies under it";
    EXPECT_EQ(window.clientArea()->size(), plain.clientArea()->size());
    EXPECT_EQ(window.widget()->height(), plain.widget()->height() + bar->height()) << "the window grows by its height";
    EXPECT_EQ(window.widget()->width(), plain.widget()->width());

    const Text outer = test::gbk(u8"高级选择夹1");
    QWidget* tabs = window.controlWidget(outer);
    QWidget* plainTabs = plain.controlWidget(outer);
    ASSERT_NE(tabs, nullptr);
    ASSERT_NE(plainTabs, nullptr);
    // The outer tab control sits at the same place in both client areas, so positions inside it
    // can be compared directly.
    EXPECT_EQ(tabs->mapTo(window.clientArea(), QPoint(0, 0)), plainTabs->mapTo(plain.clientArea(), QPoint(0, 0)));
    for (const Expected& row : kControls) {
        SCOPED_TRACE(utf8(row.name));
        QWidget* widget = control(row.name);
        QWidget* plainWidget = plain.controlWidget(test::gbk(row.name));
        ASSERT_NE(widget, nullptr);
        ASSERT_NE(plainWidget, nullptr);
        // Each control is compared relative to its tab control rather than the window, because the
        // window's content has moved down by the bar's height.
        EXPECT_EQ(QRect(widget->mapTo(tabs, QPoint(0, 0)), widget->size()), QRect(plainWidget->mapTo(plainTabs, QPoint(0, 0)), plainWidget->size()))
            << "its place relative to the tab control";
    }
}

TEST_F(MainWindowLayoutTest, EveryControlHasItsPlaceTextAndLook) {
    for (const Expected& row : kControls) {
        SCOPED_TRACE(utf8(row.name));
        QWidget* widget = control(row.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->objectName(), qs(row.name));
        // Place relative to the holder: the tab control's own corner (its pages cover it), or the group box.
        QWidget* holder = window.clientArea();
        if (*row.holder != u8'\0') {
            holder = control(row.holder);
            ASSERT_NE(holder, nullptr);
            // Under a tab control the widget's parent must be the row's page, yet its place is
            // still measured from the tab control itself.
            if (auto* tabs = dynamic_cast<platform::TabControlWidget*>(holder)) {
                ASSERT_LT(row.page, tabs->pageCount());
                EXPECT_EQ(widget->parentWidget(), tabs->page(row.page)) << "page";
            } else {
                EXPECT_EQ(widget->parentWidget(), holder);
            }
        }
        EXPECT_EQ(QRect(widget->mapTo(holder, QPoint(0, 0)), widget->size()), row.place);
        // Only rows flagged kHidden, here the error group box, may start hidden.
        EXPECT_EQ(widget->isHidden(), (row.flags & kHidden) != 0);

        const QFontInfo font(widget->font());
        // QFontInfo reports the font actually resolved, so a missing family or a wrong size shows
        // up here.
        EXPECT_EQ(font.pixelSize(), row.pixels);
        EXPECT_TRUE(familiesOf(row.face).contains(font.family())) << font.family().toStdString();
        // No control may use a bold font.
        EXPECT_FALSE(font.bold());

        switch (row.kind) {
            case K::Label: {
                auto* label = dynamic_cast<platform::LabelWidget*>(widget);
                ASSERT_NE(label, nullptr);
                // Label text is compared in the test::gbk form, while buttons, radio buttons and
                // group boxes return QString and are compared through qs.
                EXPECT_EQ(label->text(), vd::test::gbk(row.text));
                EXPECT_EQ(label->textColour(), colourOf(row.colour));
                EXPECT_EQ(label->alignment(), row.alignment);
                EXPECT_EQ(label->wraps(), (row.flags & kWrap) != 0);
                EXPECT_FALSE(label->autoFillBackground()) << "transparent";
                break;
            }
            case K::Button: {
                auto* button = qobject_cast<QPushButton*>(widget);
                ASSERT_NE(button, nullptr);
                EXPECT_EQ(button->text(), qs(row.text));
                break;
            }
            case K::RadioButton: {
                auto* radio = qobject_cast<QRadioButton*>(widget);
                ASSERT_NE(radio, nullptr);
                EXPECT_EQ(radio->text(), qs(row.text));
                EXPECT_EQ(radio->isChecked(), (row.flags & kChecked) != 0);
                break;
            }
            case K::GroupBox: {
                auto* group = qobject_cast<QGroupBox*>(widget);
                ASSERT_NE(group, nullptr);
                EXPECT_EQ(group->title(), qs(row.text));
                EXPECT_TRUE(group->autoFillBackground()) << "shown, it covers the result labels";
                break;
            }
            case K::EditBox: {
                auto* box = dynamic_cast<platform::EditBoxWidget*>(widget);
                ASSERT_NE(box, nullptr);
                EXPECT_EQ(box->multiLine(), (row.flags & kMultiLine) != 0);
                EXPECT_EQ(box->text(), "");
                // Edit boxes are checked on their inner editor's palette: text in the row's colour
                // on a white base.
                EXPECT_EQ(box->editor()->palette().color(QPalette::Text), colourOf(row.colour));
                EXPECT_EQ(box->editor()->palette().color(QPalette::Base), QColor(Qt::white));
                break;
            }
            case K::PictureBox: {
                auto* box = dynamic_cast<platform::PictureBoxWidget*>(widget);
                ASSERT_NE(box, nullptr);
                EXPECT_TRUE(box->picture().empty());
                EXPECT_EQ(box->background(), QColor(Qt::white));
                break;
            }
            case K::ShapeBox: {
                auto* shape = dynamic_cast<platform::ShapeBoxWidget*>(widget);
                ASSERT_NE(shape, nullptr);
                EXPECT_EQ(shape->fill(), QColor(Qt::white));
                break;
            }
            case K::TabControl: {
                auto* tabs = dynamic_cast<platform::TabControlWidget*>(widget);
                ASSERT_NE(tabs, nullptr);
                // Every tab control has exactly two pages and starts on the first.
                ASSERT_EQ(tabs->pageCount(), 2);
                EXPECT_EQ(tabs->currentPage(), 0);
                break;
            }
            // File dialogs have no widget and no row in the table.
            case K::FileDialog: break;
        }
    }
    // Page captions are read through the window's accessors, after all rows have been checked.
    EXPECT_EQ(window.tabControl("高级选择夹1").pageCaption(0), "人脸对比");
    EXPECT_EQ(window.tabControl("高级选择夹1").pageCaption(1), "文字识别");
    EXPECT_EQ(window.tabControl("高级选择夹2").pageCaption(0), "文字识别");
    EXPECT_EQ(window.tabControl("高级选择夹2").pageCaption(1), "车牌识别");
    EXPECT_TRUE(window.fileDialog("通用对话框1"));
    EXPECT_EQ(window.controlWidget("通用对话框1"), nullptr) << "the file dialog is not drawn";
}

// What a control shows: its text, with the font it is drawn in.
QString shownText(QWidget* widget) {
    // Labels report shownText, any kind of button its text and a group box its title; other kinds
    // yield empty text and are skipped.
    if (auto* label = dynamic_cast<platform::LabelWidget*>(widget)) return label->shownText();
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
    if (auto* group = qobject_cast<QGroupBox*>(widget)) return group->title();
    return {};
}

TEST_F(MainWindowLayoutTest, EveryTextIsDrawableAndFitsItsControl) {
    for (const Expected& row : kControls) {
        SCOPED_TRACE(utf8(row.name));
        QWidget* widget = control(row.name);
        ASSERT_NE(widget, nullptr);
        const QString text = shownText(widget);
        if (text.isEmpty()) continue;
        const QRawFont raw = QRawFont::fromFont(widget->font());
        // Every UTF-16 unit of the text must have a glyph in the resolved font, so no character is
        // drawn as a missing-glyph box.
        for (const QChar character : text) EXPECT_TRUE(raw.supportsCharacter(character)) << "no glyph for U+" << std::hex << static_cast<unsigned>(character.unicode());

        const QFontMetrics metrics(widget->font());
        // tightBoundingRect measures only the ink of the text, not its advance or line spacing.
        const QRect ink = metrics.tightBoundingRect(text);
        int room = widget->width();
        // A push button's room is its width minus 8 pixels; a radio button's room also excludes
        // its indicator and the spacing after it.
        if (qobject_cast<QPushButton*>(widget) != nullptr) room -= 8;
        if (qobject_cast<QRadioButton*>(widget) != nullptr)
            room -= widget->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) + widget->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing);
        EXPECT_LE(ink.width(), room) << "clipped at the right";
        EXPECT_LE(ink.height(), widget->height()) << "clipped at the bottom";
    }
    for (const char* name : {"高级选择夹1", "高级选择夹2"}) {
        const auto* tabs = static_cast<platform::TabControlWidget*>(window.controlWidget(name));
        // Each tab row must need no more width than its tab control has.
        EXPECT_LE(tabs->tabBar()->sizeHint().width(), tabs->width()) << name;
    }
}

// The tab rows cover no control, except 编辑框1, whose text starts below its row.
TEST_F(MainWindowLayoutTest, TabRowsLeaveTheControlsFree) {
    for (const char* name : {"高级选择夹1", "高级选择夹2"}) {
        const auto* tabs = static_cast<platform::TabControlWidget*>(window.controlWidget(name));
        // The tab row spans the full width from the control's corner and is barHeight tall. Page
        // children share these coordinates because the pages cover the tab control from that
        // corner.
        const QRect bar(0, 0, tabs->width(), tabs->barHeight());
        for (int page = 0; page < tabs->pageCount(); ++page) {
            for (QWidget* child : tabs->page(page)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                // 编辑框1 may overlap the row, provided its viewport starts below it.
                if (child->objectName() == qs(u8"编辑框1")) {
                    auto* box = static_cast<platform::EditBoxWidget*>(child);
                    // bar.bottom() is the row's last pixel, so bottom + 1 is the first line below
                    // the row.
                    EXPECT_GE(static_cast<QPlainTextEdit*>(box->editor())->viewport()->mapTo(tabs, QPoint(0, 0)).y(), bar.bottom() + 1);
                    continue;
                }
                // Only direct children of each page are checked, so controls inside a group box
                // are covered by that box's own check.
                EXPECT_FALSE(child->geometry().intersects(bar)) << name << " covers " << child->objectName().toStdString();
            }
        }
    }
}

TEST_F(MainWindowLayoutTest, ResultAndFileLabelsAreSelectableCaptionsAreNot) {
    // Fifteen result and file-name labels can be selected with the mouse; every other label, such
    // as a caption, must not be.
    const std::set<std::string> selectable{"透明标签7",  "透明标签8",  "透明标签9",  "透明标签10", "透明标签11",
                                           "透明标签12", "透明标签14", "透明标签17", "透明标签77", "透明标签65",
                                           "透明标签67", "透明标签81", "透明标签71", "透明标签72", "透明标签73"};
    int labels = 0;
    for (const platform::ControlDescription& desc : mainWindowLayout().controls) {
        if (desc.kind != ControlKind::Label) continue;
        ++labels;
        const auto* label = static_cast<platform::LabelWidget*>(window.controlWidget(desc.name));
        EXPECT_EQ(label->textInteractionFlags().testFlag(Qt::TextSelectableByMouse), selectable.count(desc.name) == 1)
            << label->objectName().toStdString();
    }
    // The layout has 35 labels, so an added or dropped label fails here even when it is not in the
    // set.
    EXPECT_EQ(labels, 35);
}

// The control a focused widget belongs to: the nearest named one (a tab row counts as its tab control).
QString controlOf(QWidget* widget) {
    // Walks up to the first named widget, so the anonymous tab row inside a tab control resolves
    // to the tab control's name.
    for (; widget != nullptr; widget = widget->parentWidget())
        if (!widget->objectName().isEmpty()) return widget->objectName();
    // Returned when nothing has focus or no ancestor has a name.
    return QStringLiteral("(none)");
}

TEST_F(MainWindowLayoutTest, TabVisitsThePageInReadingOrderCtrlTabSwitchesPages) {
    window.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.widget()));
    window.widget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.widget()));
    auto* outer = static_cast<platform::TabControlWidget*>(window.controlWidget("高级选择夹1"));
    struct Case {
        int page;
        std::vector<const char8_t*> order;  // from the outer tab row, once round
    } cases[] = {
        {0, {u8"高级选择夹1", u8"图片框1", u8"图片框2", u8"打开对比图1", u8"打开对比图2", u8"对比人脸"}},
        // Tab stops at the checked radio button of the group; the arrow keys move within it.
        {1, {u8"高级选择夹1", u8"图片框5", u8"按钮2", u8"单选框1", u8"开始文字识别", u8"截图识别", u8"复制全部", u8"高级选择夹2", u8"编辑框1"}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.page);
        window.tabControl("高级选择夹1").setCurrentPage(row.page);
        // Each page's round starts with focus on the outer tab row.
        outer->tabBar()->setFocus(Qt::TabFocusReason);
        QStringList visited;
        // One more visit than the names listed, so the last Tab must wrap back to the start; e.g.
        // page 0 visits six names and then 高级选择夹1 again.
        for (std::size_t k = 0; k <= row.order.size(); ++k) {
            visited << controlOf(QApplication::focusWidget());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QStringList expected;
        for (const char8_t* name : row.order) expected << qs(name);
        expected << qs(row.order.front());
        EXPECT_EQ(visited, expected);
    }

    // Ctrl+Tab and Ctrl+Shift+Tab from anywhere in the window, also from an edit box.
    window.tabControl("高级选择夹1").setCurrentPage(1);
    // Starting inside the edit box's editor shows that Ctrl+Tab pages even while an edit box has
    // focus.
    static_cast<platform::EditBoxWidget*>(control(u8"编辑框1"))->editor()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(window.tabControl("高级选择夹1").currentPage(), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(window.tabControl("高级选择夹1").currentPage(), 1);
    // Qt reports Shift+Tab as Key_Backtab, so the key is sent that way with both modifiers.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(window.tabControl("高级选择夹1").currentPage(), 0);
    EXPECT_EQ(window.tabControl("高级选择夹2").currentPage(), 0) << "the inner pages stay";

    // Space presses the focused button; the arrow keys check the other radio button.
    window.tabControl("高级选择夹1").setCurrentPage(1);
    int clicks = 0;
    // The handler counts presses, so one Space must give exactly one click.
    window.button("开始文字识别").onClicked([&clicks] { ++clicks; });
    control(u8"开始文字识别")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(control(u8"开始文字识别"), Qt::Key_Space);
    EXPECT_EQ(clicks, 1);
    control(u8"单选框1")->setFocus(Qt::TabFocusReason);
    // Down moves both the check and the focus to the other radio button of the group; Up then
    // moves the check back.
    QTest::keyClick(control(u8"单选框1"), Qt::Key_Down);
    EXPECT_TRUE(window.radioButton("单选框2").checked());
    EXPECT_FALSE(window.radioButton("单选框1").checked());
    EXPECT_TRUE(control(u8"单选框2")->hasFocus());
    QTest::keyClick(control(u8"单选框2"), Qt::Key_Up);
    EXPECT_TRUE(window.radioButton("单选框1").checked());
}

}  // namespace
}  // namespace vd
