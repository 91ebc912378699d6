/*
 * Implements the text rules that QML reaches through the singleton, as free functions that C++ can
 * call too.
 */
#include "ui/text/TextRules.h"

#include "ui/text/ShortenText.h"

namespace plovaxen {

namespace {

// Escaping comes first, or the inserted tags would be escaped too: "a<b", a line break and "c"
// become "a&lt;b<br>c".
QString escapedLines(const QString& text) {
    return text.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"));
}

}  // namespace

QString keepDigits(const QString& text) {
    QString digits;
    digits.reserve(text.size());
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9') digits.append(c);
    }
    return digits;
}

qreal languageBadgeFontSize(const QString& label) {
    // Counts code points, so a character stored as two UTF-16 units still gets the larger size; an
    // empty label gets the smaller.
    return label.toUcs4().size() == 1 ? 17.92 : 12.8;
}

QString leadingSpanMarkup(const QString& lead, const QString& text) {
    const QString body = escapedLines(text);
    // Both texts go into one arg() call, so a "%2" inside `lead` is not taken for a placeholder.
    return lead.isEmpty() ? body : QStringLiteral("<b>%1</b>%2").arg(escapedLines(lead), body);
}

QString TextRules::shortenText(const QString& text) const {
    return plovaxen::shortenText(text);
}

}  // namespace plovaxen
