#include "platform/gui/Settings.h"

#include <QSettings>

#include "platform/gui/QtText.h"

namespace vd::platform {
namespace {

QString keyOf(std::string_view name) { return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())); }

QSettings file() { return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("vision-desk"), QStringLiteral("vision-desk")); }

}  // namespace

Text Settings::value(std::string_view name) { return fromQString(file().value(keyOf(name)).toString()); }

void Settings::setValue(std::string_view name, const Text& value) { file().setValue(keyOf(name), toQString(value)); }

void Settings::remove(std::string_view name) { file().remove(keyOf(name)); }

}  // namespace vd::platform
