/*
 * Copies argv from index 1 on, so argc 0 or 1 gives an empty list.
 */
#include "EntryArguments.h"

#include <QFile>

namespace plovaxen {

QStringList entryArguments(int argc, const char* const* argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments.append(QFile::decodeName(argv[i]));
    return arguments;
}

}  // namespace plovaxen
