/*
 * Grabs the main window and the account dialog as images in several states and checks each grab by
 * counting pixels near an expected colour inside a named control's area. If VISION_DESK_SCREENSHOT
 * is set, it also writes every grab as a PNG beside that path. The main-window test works through
 * one fixed sequence: it switches tab pages, writes result texts and fill values into controls,
 * shows and hides the error panel and loads drawn pictures, grabbing after each step. Each later
 * grab depends on the state the earlier steps left behind. areaOf maps a control into the
 * top-level widget's coordinates, so pixelsNear looks exactly where the live layout placed it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <cstdlib>

#include "app/Account.h"
#include "app/MainWindowLayout.h"
#include "platform/gui/AccountDialog.h"
#include "platform/gui/TabControlWidget.h"
#include "platform/gui/Window.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "vision/ServiceConfig.h"

namespace vd {
namespace {

// Manhattan distance over red, green and blue, with alpha ignored; it ranges from 0 to 765. For
// example, (255,0,0) against (96,96,96) gives 159+96+96 = 351.
int distance(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// Counts the pixels inside an area that are nearer to the colour than to the area's background
// (its top-left pixel): antialiased text shows mostly as blends.
int pixelsNear(const QImage& image, QRect area, QColor colour) {
    // The top-left pixel serves as the reference, so that corner must not be covered by the
    // drawing being counted. If it matched `colour`, no pixel could be strictly nearer and the
    // count would be 0.
    const QColor background = image.pixelColor(area.topLeft());
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Counts only pixels strictly nearer to the colour; a pixel equally far from both
            // counts as background. For grey (96,96,96) on white, (170,170,170) counts (222 <
            // 255), but (180,180,180) does not (252 > 225).
            if (distance(c, colour) < distance(c, background)) ++count;
        }
    return count;
}

// Encodes the image as PNG into memory, then copies the bytes into the ByteArray form that the
// picture boxes' setPicture takes.
ByteArray pngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return ByteArray(bytes.begin(), bytes.end());
}

// A drawn face on a soft background, for the comparison page.
QImage facePicture(QColor background, QColor skin) {
    // The hair, face, neck, shoulders, eyes and mouth are fixed shapes on a 320 by 400 canvas.
    // Only the background and skin colours vary, so the two comparison pictures differ visibly.
    QImage image(320, 400, QImage::Format_RGB32);
    image.fill(background);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(60, 45, 40));
    painter.drawEllipse(QRectF(70, 50, 180, 200));
    painter.setBrush(skin);
    painter.drawEllipse(QRectF(85, 85, 150, 190));
    painter.drawRect(QRectF(135, 260, 50, 40));
    painter.setBrush(QColor(70, 110, 170));
    // The shoulder ellipse spans y 290 to 490 and is clipped at the image's bottom edge of 400.
    painter.drawEllipse(QRectF(40, 290, 240, 200));
    painter.setBrush(QColor(40, 40, 40));
    painter.drawEllipse(QRectF(123, 160, 16, 10));
    painter.drawEllipse(QRectF(181, 160, 16, 10));
    painter.setPen(QPen(QColor(150, 60, 60), 4, Qt::SolidLine, Qt::RoundCap));
    // Qt arc angles are in sixteenths of a degree: the arc starts at 200° and spans 140° to 340°.
    // That is the lower part of the ellipse, which reads as a smile.
    painter.drawArc(QRectF(135, 200, 50, 35), 200 * 16, 140 * 16);
    return image;
}

// A car's rear with its plate where the stand-in's plate reply puts the corners.
QImage platePicture() {
    QImage image(640, 400, QImage::Format_RGB32);
    image.fill(QColor(185, 190, 195));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(150, 30, 35));
    painter.drawRoundedRect(QRectF(60, 120, 520, 250), 40, 40);
    painter.setBrush(QColor(40, 40, 45));
    painter.drawRect(QRectF(60, 330, 520, 40));
    painter.setBrush(QColor(20, 70, 170));
    // These four corners are the same points later passed to setOutline for 图片框5, so the drawn
    // outline lands on the plate's edges.
    painter.drawPolygon(QPolygonF({QPointF(195, 267), QPointF(383, 270), QPointF(382, 316), QPointF(195, 313)}));
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(30);
    font.setBold(true);
    painter.setFont(font);
    // The text rectangle is the plate's bounding box, 188 by 48 from (195,267), which centres the
    // number on the blue plate.
    painter.drawText(QRectF(195, 267, 188, 48), Qt::AlignCenter, QString::fromUtf16(u"苏HS7766"));
    return image;
}

QRect areaOf(const platform::Window& window, const char* name) {
    QWidget* widget = window.controlWidget(name);
    // The rectangle is in the coordinates of window.widget(), which are the pixel coordinates of
    // its grab.
    return QRect(widget->mapTo(window.widget(), QPoint(0, 0)), widget->size());
}

// Renders the pages. With VISION_DESK_SCREENSHOT=<file>.png set, writes the first page at start
// there and the others next to it (<file>-recognition.png, -plate, -results, -error, -lines,
// -compared, -outline).
TEST(Screenshot, RendersTheWindowToPng) {
    vd::test::ensureGui();
    platform::Window window(mainWindowLayout());
    window.open();
    // The assertion stops the test if the window is never exposed, rather than grabbing an
    // unpainted surface.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.widget()));
    vd::test::ScratchFolder folder;

    // Each grab captures the window as it stands, so the tab switches between grabs decide which
    // page each image shows.
    const QImage face = window.widget()->grab().toImage();
    window.tabControl("高级选择夹1").setCurrentPage(1);
    const QImage recognition = window.widget()->grab().toImage();
    // Switching the second tab control while the first shows page 1 gives the plate page. Both
    // controls stay switched for the checks that follow.
    window.tabControl("高级选择夹2").setCurrentPage(1);
    const QImage plate = window.widget()->grab().toImage();

    // Saves each image to the same scratch file in turn, overwriting it, and reads it back to
    // check that the PNG round trip keeps the size.
    for (const QImage* image : {&face, &recognition, &plate}) {
        ASSERT_EQ(image->size(), window.widget()->size()) << "the whole window, status line included";
        const QString file = QString::fromStdString((folder.path() / "shot.png").string());
        ASSERT_TRUE(image->save(file, "PNG"));
        EXPECT_EQ(QImage(file).size(), image->size());
    }
    // Text was drawn in its colour where the layout puts it; white boxes are white.
    window.tabControl("高级选择夹1").setCurrentPage(0);
    EXPECT_GT(pixelsNear(face, areaOf(window, "透明标签7"), QColor(0, 0, 255)), 20) << "blue file-name label";
    EXPECT_GT(pixelsNear(face, areaOf(window, "透明标签13"), QColor(96, 96, 96)), 40) << "grey result caption";
    EXPECT_GT(pixelsNear(face, areaOf(window, "透明标签1"), QColor(0, 0, 0)), 20) << "black caption";
    // The 240 by 176 size is the exact size expected of 图片框1, so the equality also fails if the
    // box's size changes.
    QImage white(240, 176, QImage::Format_RGB32);
    white.fill(Qt::white);
    // convertToFormat gives the copy the same pixel format as `white` before the two are compared.
    EXPECT_EQ(face.copy(areaOf(window, "图片框1")).convertToFormat(QImage::Format_RGB32), white) << "empty picture box";
    window.tabControl("高级选择夹1").setCurrentPage(1);
    // The plate image and the recognition image were both grabbed with the first control on page
    // 1, which is the page it is switched back to here.
    EXPECT_GT(pixelsNear(plate, areaOf(window, "透明标签68"), QColor(96, 96, 96)), 60) << "grey plate caption";
    EXPECT_GT(pixelsNear(recognition, areaOf(window, "透明标签63"), QColor(96, 96, 96)), 60) << "grey result heading";

    // With results written by the workflows: texts, the wrapped token, the error panel over the results.
    window.tabControl("高级选择夹1").setCurrentPage(0);
    window.label("透明标签7").setText("face-1.jpg");
    window.label("透明标签8").setText("137KB");
    window.label("透明标签9").setText("6c1a7f0e3d2b4a59887766554433aa21");
    window.label("透明标签12").setText("0f9e8d7c6b5a49382716aabbccddeeff");
    window.label("透明标签14").setText("两张图片一定是同一个人！");
    window.label("透明标签17").setText("93.71207428 %");
    window.label("透明标签77").setText("1.234秒");
    window.shapeBox("外形框2").setFillColour(65280);
    const QImage results = window.widget()->grab().toImage();
    window.editBox("错误代码框2").setText("222202");
    window.editBox("错误描述框2").setText("未检测到人脸");
    window.editBox("错误信息框2").setText("pic not has face");
    window.groupBox("错误框2").setVisible(true);
    // 255 is the fill value that TransportCauseTest names kRed.
    window.shapeBox("外形框2").setFillColour(255);
    const QImage failure = window.widget()->grab().toImage();
    // Part of the verdict's line inside the panel, clear of its edit boxes.
    const QRect underPanel(310, 376, 140, 26);
    // More than 100 red-leaning pixels in `results` but none in `failure` shows the red verdict
    // line is fully hidden once 错误框2 is visible.
    EXPECT_GT(pixelsNear(results, underPanel, QColor(255, 0, 0)), 100) << "red verdict";
    EXPECT_EQ(pixelsNear(failure, underPanel, QColor(255, 0, 0)), 0) << "the error panel covers the verdict";
    window.tabControl("高级选择夹1").setCurrentPage(1);
    window.tabControl("高级选择夹2").setCurrentPage(0);
    // The text has two CRLF-ended lines; the check below looks only at the band directly under the
    // tab bar, where the first line should appear.
    window.editBox("编辑框1").setText("第二行 B\r\n第一行 A\r\n");
    window.label("透明标签67").setText("成功");
    const QImage lines = window.widget()->grab().toImage();
    const QRect box = areaOf(window, "编辑框1");
    // barBottom is the tab control's top plus its bar height, the first pixel row below the tabs.
    // The 100 by 16 band starts 2 pixels inside the edit box. The cast relies on 高级选择夹2 being a
    // TabControlWidget.
    const int barBottom = areaOf(window, "高级选择夹2").top() +
                          static_cast<platform::TabControlWidget*>(window.controlWidget("高级选择夹2"))->barHeight();
    EXPECT_GT(pixelsNear(lines, QRect(box.left() + 2, barBottom, 100, 16), QColor(0, 0, 0)), 20) << "first line below the tabs";

    // Two pictures picked and compared; a plate recognised and outlined on its picture.
    window.tabControl("高级选择夹1").setCurrentPage(0);
    // Undoes the failure state (visible panel, fill 255) so the compared grab shows results rather
    // than the error panel.
    window.groupBox("错误框2").setVisible(false);
    window.shapeBox("外形框2").setFillColour(65280);
    window.pictureBox("图片框1").setPicture(pngBytes(facePicture(QColor(225, 235, 240), QColor(236, 200, 170))));
    window.pictureBox("图片框2").setPicture(pngBytes(facePicture(QColor(240, 230, 215), QColor(230, 190, 160))));
    window.label("透明标签10").setText("face-2.jpg");
    window.label("透明标签11").setText("152KB");
    const QImage compared = window.widget()->grab().toImage();
    // Comparing against the all-white image: any drawn pixel, or a change of size, makes them
    // differ.
    EXPECT_NE(compared.copy(areaOf(window, "图片框1")).convertToFormat(QImage::Format_RGB32), white) << "a picture is drawn";
    window.tabControl("高级选择夹1").setCurrentPage(1);
    window.tabControl("高级选择夹2").setCurrentPage(1);
    window.radioButton("单选框2").setChecked(true);
    window.pictureBox("图片框5").setPicture(pngBytes(platePicture()));
    // Uses the same four points as the plate polygon drawn in platePicture.
    window.pictureBox("图片框5").setOutline({{195, 267}, {383, 270}, {382, 316}, {195, 313}});
    window.label("透明标签65").setText("96KB");
    window.label("透明标签67").setText("-");
    window.label("透明标签81").setText("0.812秒");
    window.label("透明标签71").setText("蓝牌");
    window.label("透明标签72").setText("苏HS7766");
    window.label("透明标签73").setText("苏H");
    const QImage outlined = window.widget()->grab().toImage();

    // Files are written only when the variable is set and non-empty; otherwise the test only
    // checks.
    if (const char* target = std::getenv("VISION_DESK_SCREENSHOT"); target != nullptr && *target != '\0') {
        QString path = QString::fromLocal8Bit(target);
        ASSERT_TRUE(face.save(path, "PNG"));
        // chop(4) removes the last four characters, whatever they are, so shots/a.png yields
        // shots/a-recognition.png and so on.
        path.chop(4);
        ASSERT_TRUE(recognition.save(path + QStringLiteral("-recognition.png"), "PNG"));
        ASSERT_TRUE(plate.save(path + QStringLiteral("-plate.png"), "PNG"));
        ASSERT_TRUE(results.save(path + QStringLiteral("-results.png"), "PNG"));
        ASSERT_TRUE(failure.save(path + QStringLiteral("-error.png"), "PNG"));
        ASSERT_TRUE(lines.save(path + QStringLiteral("-lines.png"), "PNG"));
        ASSERT_TRUE(compared.save(path + QStringLiteral("-compared.png"), "PNG"));
        ASSERT_TRUE(outlined.save(path + QStringLiteral("-outline.png"), "PNG"));
    }
}

// The account dialog as the user fills it in. With VISION_DESK_SCREENSHOT=<file>.png set, writes
// <file>-account.png.
TEST(Screenshot, RendersTheAccountDialogToPng) {
    vd::test::ensureGui();
    platform::Window window(mainWindowLayout());
    window.open();
    platform::AccountDialog dialog(window);
    dialog.open({"Tq8LmZ3vKa6RdJ2yPw9NbE5c", "Gk4nRz7QpV2sMx9BtL6wHc3JdY8fNa5E", Text(visionApiHost())});
    dialog.setNotice(kNoticeConnected);
    // Finds the dialog among top-level widgets by object name and visibility; if several match,
    // the last one in the list is kept.
    QWidget* shown = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QStringLiteral("accountDialog") && widget->isVisible()) shown = widget;
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
    const QImage image = shown->grab().toImage();
    ASSERT_EQ(image.size(), shown->size());
    auto* notice = shown->findChild<QWidget*>(QStringLiteral("notice"));
    ASSERT_NE(notice, nullptr);
    // Maps the notice into the dialog's coordinates so the area lines up with the dialog's grab.
    const QRect noticeArea(notice->mapTo(shown, QPoint(0, 0)), notice->size());
    EXPECT_GT(pixelsNear(image, noticeArea, QColor(0, 0, 0)), 20) << "the notice line is drawn";
    if (const char* target = std::getenv("VISION_DESK_SCREENSHOT"); target != nullptr && *target != '\0') {
        QString path = QString::fromLocal8Bit(target);
        path.chop(4);
        ASSERT_TRUE(image.save(path + QStringLiteral("-account.png"), "PNG"));
    }
}

}  // namespace
}  // namespace vd
