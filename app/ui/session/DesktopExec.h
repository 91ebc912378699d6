#pragma once

#include <QString>

#include <stdexcept>

namespace plovaxen {

// A text that cannot be written into a desktop entry's Exec= line.
class DesktopExecError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// One argument of a desktop entry's Exec= value as the file holds it: in double quotes, with
// `"`, `` ` ``, `$` and `\` escaped for the launcher, then every backslash escaped once more for
// the file's string rules, and `%` doubled so that launchers expand no field code. Throws
// DesktopExecError for control characters, which no Exec= line can carry.
QString quotedDesktopExecArgument(const QString& argument);

}  // namespace plovaxen
