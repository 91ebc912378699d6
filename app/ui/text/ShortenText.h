#pragma once

#include <QString>

namespace plovaxen {

// Long names shortened the same way everywhere. Lengths count characters (code points), and a
// cut never splits a character written as two UTF-16 units.

// Device names on chips: a name of up to 32 characters unchanged, a longer one as its first 29
// and "...".
QString shortenText(const QString& text);

// Labels of history rows: a label of up to 65 characters unchanged, a longer one as its first
// 58 and "...".
QString shortenLongText(const QString& text);

}  // namespace plovaxen
