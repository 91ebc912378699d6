/*
 * Compares the whole tag, case included, so a longer form such as "ja-JP" matches no line and gets
 * the empty family.
 */
#include "ui/theme/UiFont.h"

namespace plovaxen {

QString uiFontFamily(const QString& localeTag) {
    if (localeTag == u"ja") return QStringLiteral("Noto Sans CJK JP");
    if (localeTag == u"ko") return QStringLiteral("Noto Sans CJK KR");
    if (localeTag == u"zh-Hans") return QStringLiteral("Noto Sans CJK SC");
    if (localeTag == u"zh-Hant") return QStringLiteral("Noto Sans CJK TC");
    return {};
}

}  // namespace plovaxen
