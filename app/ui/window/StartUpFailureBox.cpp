/*
 * Tells the user in a modal box why start-up failed, where one can be shown.
 */
#include "ui/window/StartUpFailureBox.h"

#include "i18n/Translations.h"

#include <QApplication>
#include <QMessageBox>

namespace plovaxen {

bool hasRealDisplay() {
    const QString platform = QGuiApplication::platformName();
    return !platform.isEmpty() && platform != u"offscreen" && platform != u"minimal";
}

bool showStartUpFailure(const QString& message) {
    // QMessageBox is a widget, so a plain QGuiApplication is not enough and fails the cast.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || !hasRealDisplay()) return false;
    QMessageBox box(QMessageBox::Critical, currentTranslations().productName(), message, QMessageBox::Ok);
    box.exec();
    return true;
}

}  // namespace plovaxen
