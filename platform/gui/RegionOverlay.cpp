#include "platform/gui/RegionOverlay.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <optional>
#include <memory>
#include <utility>
#include <vector>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include "platform/gui/PngBytes.h"
#include "platform/gui/QtText.h"

namespace vd::platform {

namespace {

// Time for the windows that stepped aside to leave the screen (a compositor fades them out).
constexpr int kStepAsideMilliseconds = 300;

class CaptureSession;

// One screen's overlay: its grab drawn 1:1 in device pixels, the region being dragged, a hint.
class ScreenOverlay : public QWidget {
public:
    ScreenOverlay(CaptureSession& session, QScreen* screen, QImage grab, double ratio);

    // The grab's device pixels from one pointer place up to, not including, the other.
    QImage cut(QPoint from, QPoint to) const {
        const QRect pixels(QPoint(std::min(from.x(), to.x()), std::min(from.y(), to.y())),
                           QPoint(std::max(from.x(), to.x()) - 1, std::max(from.y(), to.y()) - 1));
        return grab_.copy(pixels.intersected(grab_.rect()));
    }

    // Esc reaches the overlays without a window manager giving them focus: the keyboard is
    // grabbed once the overlay is on the screen (a grab before fails on X11).
    void takeKeyboardWhenShown() { takeKeyboard_ = true; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    CaptureSession& session_;
    QImage grab_;
    QPixmap shown_;
    double ratio_;
    bool dragging_ = false;
    bool takeKeyboard_ = false;
    QPoint from_;  // device pixels
    QPoint to_;
    // Where the X server saw the latest press and release, in device pixels: Qt rounds mouse
    // places to logical pixels, which at a scale factor of 2 loses every other device pixel.
    std::optional<QPoint> nativePress_;
    std::optional<QPoint> nativeRelease_;

    QPoint devicePlace(const QMouseEvent* event, std::optional<QPoint>& native) const {
        const QPoint place = native.value_or(QPoint(static_cast<int>(std::lround(event->position().x() * ratio_)),
                                                    static_cast<int>(std::lround(event->position().y() * ratio_))));
        native.reset();
        return place;
    }
};

// The overlays of one capture, alive until it ends.
class CaptureSession : public QObject {
public:
    CaptureSession(QWidget* owner, CaptureDone done) : done_(std::move(done)) {
        connect(owner, &QObject::destroyed, this, [this] {
            done_ = nullptr;
            end({});
        });
    }
    ~CaptureSession() override {
        for (ScreenOverlay* overlay : overlays_) delete overlay;
    }

    void begin() {
        if (ended_) return;
        for (QScreen* screen : QGuiApplication::screens()) {
            const QPixmap grabbed = screen->grabWindow(0);
            if (grabbed.isNull() || screen->geometry().width() <= 0) continue;
            // Device pixels per logical pixel of this screen, from what was actually grabbed.
            const double ratio = static_cast<double>(grabbed.width()) / screen->geometry().width();
            overlays_.push_back(new ScreenOverlay(*this, screen, grabbed.toImage(), ratio));
        }
        if (overlays_.empty()) {
            end({});
            return;
        }
        for (ScreenOverlay* overlay : overlays_) overlay->show();
        overlays_.front()->takeKeyboardWhenShown();
    }

    void end(CapturedPicture picture) {
        if (ended_) return;
        ended_ = true;
        for (ScreenOverlay* overlay : overlays_) {
            overlay->releaseKeyboard();
            overlay->releaseMouse();
            overlay->hide();
        }
        QTimer::singleShot(0, this, [this, picture = std::move(picture)] {
            const CaptureDone done = std::move(done_);
            deleteLater();
            if (done) done(picture);
        });
    }

    // Keyboard focus follows the overlay being dragged on.
    void dragStarted(QWidget* overlay) { overlay->grabKeyboard(); }

private:
    CaptureDone done_;
    std::vector<ScreenOverlay*> overlays_;
    bool ended_ = false;
};

ScreenOverlay::ScreenOverlay(CaptureSession& session, QScreen* screen, QImage grab, double ratio)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::BypassWindowManagerHint),
      session_(session), grab_(std::move(grab)), ratio_(ratio) {
    setObjectName(QStringLiteral("captureOverlay"));
    setAttribute(Qt::WA_QuitOnClose, false);
    setCursor(Qt::CrossCursor);
    setScreen(screen);
    setGeometry(screen->geometry());
    shown_ = QPixmap::fromImage(grab_);
    shown_.setDevicePixelRatio(ratio_);
}

void ScreenOverlay::paintEvent(QPaintEvent*) {
    if (takeKeyboard_) {
        takeKeyboard_ = false;
        QTimer::singleShot(0, this, [this] {
            raise();
            activateWindow();
            setFocus();
            grabKeyboard();
        });
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, shown_);
    const QRectF region = dragging_ ? QRectF(QPointF(from_) / ratio_, QPointF(to_) / ratio_).normalized() : QRectF();
    QPainterPath shade;
    shade.addRect(rect());
    if (!region.isEmpty()) {
        QPainterPath hole;
        hole.addRect(region);
        shade = shade.subtracted(hole);
    }
    painter.fillPath(shade, QColor(0, 0, 0, 110));
    if (!region.isEmpty()) {
        painter.setPen(QPen(QColor(0, 160, 255), 1));
        painter.drawRect(region);
    }
    const QString hint = toQString(Text("拖动鼠标选择识别区域，Esc 取消"));
    QRect box = painter.fontMetrics().boundingRect(hint).adjusted(-12, -6, 12, 6);
    box.moveCenter(QPoint(width() / 2, box.height()));
    painter.fillRect(box, QColor(0, 0, 0, 170));
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, hint);
}

void ScreenOverlay::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    dragging_ = true;
    from_ = to_ = devicePlace(event, nativePress_);
    session_.dragStarted(this);
    update();
}

void ScreenOverlay::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) return;
    to_ = (event->position() * ratio_).toPoint();
    update();
}

void ScreenOverlay::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !dragging_) return;
    dragging_ = false;
    to_ = devicePlace(event, nativeRelease_);
    const QImage region = cut(from_, to_);
    update();
    // A click without a drag chooses nothing; the overlay stays for another try.
    if (region.width() < 1 || region.height() < 1) return;
    session_.end({CapturedPicture::Result::Taken, pngBytes(region)});
}

void ScreenOverlay::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        session_.end({CapturedPicture::Result::Cancelled, {}});
        return;
    }
    QWidget::keyPressEvent(event);
}

bool ScreenOverlay::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
    if (eventType == "xcb_generic_event_t") {
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        switch (event->response_type & 0x7f) {
            case XCB_BUTTON_PRESS:
            case XCB_BUTTON_RELEASE: {
                const auto* button = reinterpret_cast<const xcb_button_press_event_t*>(event);
                ((event->response_type & 0x7f) == XCB_BUTTON_PRESS ? nativePress_ : nativeRelease_) = QPoint(button->event_x, button->event_y);
                break;
            }
            case XCB_GE_GENERIC: {
                // XInput 2, which Qt uses for the mouse when the server has it; places in 16.16 fixed point.
                const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
                if (generic->event_type != XCB_INPUT_BUTTON_PRESS && generic->event_type != XCB_INPUT_BUTTON_RELEASE) break;
                const auto* button = reinterpret_cast<const xcb_input_button_press_event_t*>(event);
                const QPoint place(button->event_x >> 16, button->event_y >> 16);
                (generic->event_type == XCB_INPUT_BUTTON_PRESS ? nativePress_ : nativeRelease_) = place;
                break;
            }
            default: break;
        }
    }
    return QWidget::nativeEvent(eventType, message, result);
}

}  // namespace

bool screenReadable() { return QGuiApplication::platformName() == QStringLiteral("xcb"); }

void captureWithOverlay(QWidget* owner, CaptureDone done) {
    if (owner == nullptr) return;
    auto* session = new CaptureSession(owner, std::move(done));
    QTimer::singleShot(kStepAsideMilliseconds, session, [session] { session->begin(); });
}

}  // namespace vd::platform
