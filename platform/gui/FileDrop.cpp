/*
 * Helpers and an event filter that turn drag-and-drop or clipboard data into either the path of
 * one local file or a picture as PNG bytes. FileDropFilter, once installed on a widget, accepts a
 * drag only when firstLocalFile finds a file in it. While such a drag hovers, a watched button is
 * shown pressed. On drop, the handler is called with that path.
 */
#include "platform/gui/FileDrop.h"

#include <QAbstractButton>
#include <QDropEvent>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <utility>

#include "platform/gui/NativePath.h"
#include "platform/gui/PngBytes.h"

namespace vd::platform {

// Only the first URL counts. A remote URL, a folder or a missing file yields nothing, even when
// later URLs are local files.
std::optional<std::filesystem::path> firstLocalFile(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls()) return std::nullopt;
    const QList<QUrl> urls = data->urls();
    if (urls.isEmpty() || !urls.front().isLocalFile()) return std::nullopt;
    const QString file = urls.front().toLocalFile();
    if (file.isEmpty() || !QFileInfo(file).isFile()) return std::nullopt;
    return toNativePath(file);
}

// Empty bytes when the data holds no image; otherwise the image is encoded through pngBytes.
ByteArray pictureDataAsPng(const QMimeData* data) {
    if (data == nullptr || !data->hasImage()) return {};
    return pngBytes(qvariant_cast<QImage>(data->imageData()));
}

FileDropFilter::FileDropFilter(std::function<void(const std::filesystem::path&)> handler, QObject* parent)
    : QObject(parent), handler_(std::move(handler)) {}

// Drag events are consumed for every watched object, whether accepted or not, so the widget's own
// drag handling never sees them. All other events pass through to the base class.
bool FileDropFilter::eventFilter(QObject* watched, QEvent* event) {
    auto* button = qobject_cast<QAbstractButton*>(watched);
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            const bool takes = firstLocalFile(drag->mimeData()).has_value();
            if (takes) drag->acceptProposedAction(); else drag->ignore();
            if (button != nullptr) button->setDown(takes);
            return true;
        }
        case QEvent::DragLeave:
            if (button != nullptr) button->setDown(false);
            return true;
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (button != nullptr) button->setDown(false);
            const std::optional<std::filesystem::path> file = firstLocalFile(drop->mimeData());
            if (!file) {
                drop->ignore();
                return true;
            }
            drop->acceptProposedAction();
            if (handler_) handler_(*file);
            return true;
        }
        default: break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace vd::platform
