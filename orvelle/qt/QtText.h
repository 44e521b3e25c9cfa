#pragma once
// Text below the Qt layer is UTF-8; widgets take QString. These convert at that boundary only.
#include <QString>
#include <string>

namespace orvelle {

inline QString ToQString(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
std::string FromQString(const QString& text);

}  // namespace orvelle
