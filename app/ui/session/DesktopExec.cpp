/*
 * Builds one quoted Exec= argument character by character, applying two layers of escaping in a
 * single pass.
 */
#include "ui/session/DesktopExec.h"

namespace plovaxen {

QString quotedDesktopExecArgument(const QString& argument) {
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c.category() == QChar::Other_Control)
            throw DesktopExecError("A control character cannot be part of a desktop entry's command line: " +
                                   argument.toStdString());
        switch (c.unicode()) {
            case u'"':
            case u'`':
            case u'$':
                // This literal is two backslashes, so $ is stored as \\$: the file's string rules
                // reduce that to \$, and the launcher's unquoting to $.
                quoted += QStringLiteral("\\\\");
                quoted += c;
                break;
            case u'\\':
                // Four backslashes in the file become two, then one.
                quoted += QStringLiteral("\\\\\\\\");
                break;
            case u'%':
                quoted += QStringLiteral("%%");
                break;
            default:
                quoted += c;
        }
    }
    quoted += u'"';
    return quoted;
}

}  // namespace plovaxen
