/*
 * Converts between Text and QString through UTF-16, decoding and encoding Text with kCodePageGbk;
 * u8 literals go straight through UTF-8.
 */
#include "platform/gui/QtText.h"

#include "platform/text/CodePage.h"

namespace vd::platform {

QString toQString(const Text& text) {
    const std::u16string wide = decodeToWide(text, kCodePageGbk);
    return QString::fromUtf16(wide.data(), static_cast<qsizetype>(wide.size()));
}

Text fromQString(const QString& text) {
    // QString's UTF-16 buffer is viewed in place; size() counts UTF-16 code units, not characters.
    const std::u16string_view wide(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
    return encodeFromWide(wide, kCodePageGbk);
}

QString qtText(const char8_t* utf8) { return QString::fromUtf8(reinterpret_cast<const char*>(utf8)); }

}  // namespace vd::platform
