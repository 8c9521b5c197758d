#pragma once

#include <QString>

#include "common/Text.h"

// GBK texts at the edge to Qt, through the code-page layer.
namespace vd::platform {

QString toQString(const Text& text);
Text fromQString(const QString& text);
// A Qt text written in the source: non-ASCII ones as u8 literals, which no build converts to GBK.
QString qtText(const char8_t* utf8);

}  // namespace vd::platform
