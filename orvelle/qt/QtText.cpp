/*
 * Converts a QString to UTF-8 bytes, keeping embedded null characters by passing the size.
 */
#include "orvelle/qt/QtText.h"

namespace orvelle {

std::string FromQString(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace orvelle
