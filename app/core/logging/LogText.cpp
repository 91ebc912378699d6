/*
 * Makes outside text fit for one log line: the length is cut first, then each remaining UTF-16
 * unit is either copied or replaced by an escape. The limit counts input units, so the result can
 * be longer than it once escapes and the marker are added.
 */
#include "core/logging/LogText.h"

namespace plovaxen {
namespace {

// Characters that move the cursor, end a line or reorder what follows it on screen.
bool needsEscape(char16_t c) {
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029 || c == 0x200e || c == 0x200f ||
           (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069) || c == 0xfeff;
}

void appendEscape(QString& out, char16_t c) {
    switch (c) {
    case u'\n': out += QLatin1String("\\n"); return;
    case u'\r': out += QLatin1String("\\r"); return;
    case u'\t': out += QLatin1String("\\t"); return;
    case u'\0': out += QLatin1String("\\0"); return;
    default: break;
    }
    if (c <= 0xff)
        out += QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'));
    else
        out += QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'));
}

}  // namespace

QString escapeForLog(QStringView text, qsizetype maxLength) {
    qsizetype shown = text.size();
    if (maxLength >= 0 && shown > maxLength) {
        shown = maxLength;
        // Never half a surrogate pair.
        if (shown > 0 && text[shown - 1].isHighSurrogate()) --shown;
    }
    QString out;
    out.reserve(shown + 16);
    for (qsizetype i = 0; i < shown; ++i) {
        const char16_t c = text[i].unicode();
        if (needsEscape(c))
            appendEscape(out, c);
        else
            out += QChar(c);
    }
    // For 205 units and a limit of 200 the marker says 5, or 6 when the cut stepped back before a
    // surrogate pair.
    if (shown < text.size()) out += QStringLiteral("… (%1 more characters)").arg(text.size() - shown);
    return out;
}

}  // namespace plovaxen
