#pragma once

class QObject;
class QQmlEngine;

namespace plovaxen {

class AppTheme;
class CurrentTexts;
class Navigator;
class SnackbarHost;

// The objects behind the QML singletons of Plovaxen.Components (Theme, Navigator, Snackbars,
// Texts) for one engine. Whoever makes the engine attaches them before loading any view and
// keeps them alive as long as the engine; QML never owns them. None of these classes may be
// default-constructible: Qt 6.4 would make a singleton of its own instead of asking create().
struct InterfaceServices {
    AppTheme* theme = nullptr;
    Navigator* navigator = nullptr;
    SnackbarHost* snackbars = nullptr;
    CurrentTexts* texts = nullptr;
};

void attachInterfaceServices(QQmlEngine& engine, const InterfaceServices& services);

// The services attached to `engine`. Loading a view into an engine without them is a wiring
// fault: it stops the program with a message saying so.
const InterfaceServices& interfaceServicesOf(QQmlEngine* engine);

// `service` handed to QML as the singleton `name`, which never takes its ownership; stops with a
// message when it is missing.
QObject* shareWithQml(QObject* service, const char* name);

// For the singletons' create functions: `return interfaceService(engine, &InterfaceServices::theme);`
template <class T>
T* interfaceService(QQmlEngine* engine, T* InterfaceServices::*member) {
    return static_cast<T*>(shareWithQml(interfaceServicesOf(engine).*member, T::staticMetaObject.className()));
}

}  // namespace plovaxen
