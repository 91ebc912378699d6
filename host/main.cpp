#include "core/logging/Log.h"

#include <QGuiApplication>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    plovaxen::LogRoot::setLevel(plovaxen::logLevelForArguments(arguments));
    return 0;
}
