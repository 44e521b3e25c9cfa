#pragma once
#include <QString>
#include <QTextDocument>

namespace orvelle {

// A hint that shows its text as it is: text that Qt would read as markup is escaped first.
inline QString PlainTextHint(const QString& text) {
    if (!Qt::mightBeRichText(text)) return text;
    return QStringLiteral("<p style='white-space:pre-wrap'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

}  // namespace orvelle
