#include "platform/gui/SettingsFlag.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace vd::platform {

namespace {

QString settingsFile() {
    // Read each time: the config folder may change while the program runs (tests move it).
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath(QStringLiteral("vision-desk/vision-desk.conf"));
}

}  // namespace

bool readSettingsFlag(const std::string& key, bool fallback) {
    const QSettings settings(settingsFile(), QSettings::IniFormat);
    return settings.value(QString::fromStdString(key), fallback).toBool();
}

bool writeSettingsFlag(const std::string& key, bool value) {
    QSettings settings(settingsFile(), QSettings::IniFormat);
    settings.setValue(QString::fromStdString(key), value);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

}  // namespace vd::platform
