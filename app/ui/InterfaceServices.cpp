/*
 * Keeps a table from QML engines to their services, from which the singletons' create functions
 * fetch their objects; a missing entry or service ends the program.
 */
#include "ui/InterfaceServices.h"

#include <QHash>
#include <QQmlEngine>

namespace plovaxen {

namespace {

QHash<const QQmlEngine*, InterfaceServices>& attached() {
    static QHash<const QQmlEngine*, InterfaceServices> services;
    return services;
}

}  // namespace

void attachInterfaceServices(QQmlEngine& engine, const InterfaceServices& services) {
    const bool known = attached().contains(&engine);
    attached().insert(&engine, services);
    // Connected on the first attach only; a later one just replaces the entry. The removal keeps a
    // new engine at the same address from finding old services.
    if (!known) QObject::connect(&engine, &QObject::destroyed, [key = &engine] { attached().remove(key); });
}

const InterfaceServices& interfaceServicesOf(QQmlEngine* engine) {
    const auto found = attached().constFind(engine);
    if (found == attached().cend())
        qFatal("A view uses the interface's singletons, but no InterfaceServices are attached to its engine; "
               "call attachInterfaceServices() before loading views");
    return *found;
}

QObject* shareWithQml(QObject* service, const char* name) {
    if (!service) qFatal("The interface services attached to this engine have no %s", name);
    // Without this the engine could delete a service that C++ still owns.
    QQmlEngine::setObjectOwnership(service, QQmlEngine::CppOwnership);
    return service;
}

}  // namespace plovaxen
