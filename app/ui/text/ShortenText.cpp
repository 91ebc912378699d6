#include "ui/text/ShortenText.h"

namespace plovaxen {

namespace {

// `text` unchanged when it has at most `limit` characters, else its first `kept` characters
// and "...".
QString shortenTo(const QString& text, qsizetype limit, qsizetype kept) {
    qsizetype characters = 0;
    qsizetype cut = -1;  // the UTF-16 index after the first `kept` characters
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate()) continue;
        if (characters == kept) cut = i;
        if (++characters > limit) return text.left(cut) + QStringLiteral("...");
    }
    return text;
}

}  // namespace

QString shortenText(const QString& text) {
    return shortenTo(text, 32, 29);
}

QString shortenLongText(const QString& text) {
    return shortenTo(text, 65, 58);
}

}  // namespace plovaxen
