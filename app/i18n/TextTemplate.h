#pragma once

#include <QString>

#include <initializer_list>

namespace plovaxen {

// Replaces {1}, {2}, ... in `pattern` by the arguments in one pass from left to right. An
// inserted argument is never scanned again, so a device name holding "{2}" stays as it is;
// braces that name no given argument are kept literally. Nothing else in the text has a meaning.
QString fillTemplate(const QString& pattern, std::initializer_list<QString> arguments);

}  // namespace plovaxen
