/*
 * Turns a Quit event sent to the application object into a call of the stored function; returning
 * true stops that event, and others pass.
 */
#include "QuitRequestFilter.h"

#include <QCoreApplication>
#include <QEvent>

namespace plovaxen {

QuitRequestFilter::QuitRequestFilter(std::function<void()> quit, QObject* parent)
    : QObject(parent), quit_(std::move(quit)) {}

bool QuitRequestFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Quit || watched != QCoreApplication::instance()) return false;
    quit_();
    return true;
}

}  // namespace plovaxen
