#pragma once

#include <QStringList>

namespace plovaxen {

// The process's arguments without the program path, in order and unchanged (decoded as the
// file-name encoding decodes them), taken before Qt looks at them.
QStringList entryArguments(int argc, const char* const* argv);

}  // namespace plovaxen
