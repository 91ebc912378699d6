#pragma once

#include <QString>

namespace plovaxen {

// The font family the interface uses for a locale tag ("ja", "zh-Hant"): the Noto CJK face of
// the right region for Japanese, Korean and the two Chinese scripts, so their shared ideographs
// take the local glyph forms; empty (the system font) for every other language.
QString uiFontFamily(const QString& localeTag);

}  // namespace plovaxen
