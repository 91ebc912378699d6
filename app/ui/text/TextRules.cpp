#include "ui/text/TextRules.h"

namespace plovaxen {

QString keepDigits(const QString& text) {
    QString digits;
    digits.reserve(text.size());
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9') digits.append(c);
    }
    return digits;
}

}  // namespace plovaxen
