/*
 * Fills in the running application's version and desktop file name through Qt's static setters.
 */
#include "ApplicationIdentity.h"

#include <QGuiApplication>

namespace plovaxen {

void applyApplicationIdentity() {
    QCoreApplication::setApplicationVersion(QStringLiteral(PLOVAXEN_VERSION));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopFileName));
}

}  // namespace plovaxen
