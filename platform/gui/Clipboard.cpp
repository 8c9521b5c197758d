/*
 * Puts text on the system clipboard, not the selection, when the application has a clipboard.
 */
#include "platform/gui/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include "platform/gui/QtText.h"

namespace vd::platform {

void copyTextToClipboard(const Text& text) {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(toQString(text), QClipboard::Clipboard);
}

}  // namespace vd::platform
