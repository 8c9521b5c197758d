/*
 * Encodes a QImage as PNG into an in-memory buffer and copies the bytes into a ByteArray, which is
 * empty on any failure.
 */
#include "platform/gui/PngBytes.h"

#include <QBuffer>
#include <QImage>

namespace vd::platform {

ByteArray pngBytes(const QImage& image) {
    if (image.isNull()) return {};
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) return {};
    return ByteArray(png.begin(), png.end());
}

}  // namespace vd::platform
