/*
 * Keeps plain values in an INI file through QSettings, opening a fresh QSettings on that file for
 * every call. Text goes to and from QString through toQString and fromQString.
 */
#include "platform/gui/Settings.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

#include "platform/gui/QtText.h"

namespace vd::platform {
namespace {

QString keyOf(std::string_view name) { return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())); }

QSettings file() {
    // The folder is looked up each time: it may change while the program runs (tests move it).
    const QDir config(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    return QSettings(config.filePath(QStringLiteral("vision-desk/vision-desk.conf")), QSettings::IniFormat);
}

}  // namespace

// An absent key gives an invalid QVariant, whose toString is empty, so the result is the empty
// Text.
Text Settings::value(std::string_view name) { return fromQString(file().value(keyOf(name)).toString()); }

void Settings::setValue(std::string_view name, const Text& value) { file().setValue(keyOf(name), toQString(value)); }

void Settings::remove(std::string_view name) { file().remove(keyOf(name)); }

bool Settings::flag(std::string_view name, bool fallback) { return file().value(keyOf(name), fallback).toBool(); }

bool Settings::setFlag(std::string_view name, bool value) {
    QSettings settings = file();
    settings.setValue(keyOf(name), value);
    // setValue and remove leave the writing to the QSettings destructor; this syncs at once so
    // that a write failure shows in status().
    settings.sync();
    return settings.status() == QSettings::NoError;
}

}  // namespace vd::platform
