#pragma once

#include "ui/bridge/NotifierBindings.h"

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace plovaxen {

class CommandNoticeNotifier;
class SnackbarNotifier;

// The top of the interface (RootApp.qml): the window title, the home view below every route, and
// the application-wide reaction that turns the server's command notices into toasts.
class RootViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the interface start-up")

    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    // What the window shows under the navigator's routes, and its view-model.
    Q_PROPERTY(QUrl homeView READ homeView CONSTANT)
    Q_PROPERTY(QObject* homeModel READ homeModel CONSTANT)

public:
    struct Home {
        QUrl view;
        QObject* model = nullptr;
    };

    RootViewModel(CommandNoticeNotifier& notices, SnackbarNotifier& snackbars, Home home, QObject* parent = nullptr);

    QString title() const;
    QUrl homeView() const { return home_.view; }
    QObject* homeModel() const { return home_.model; }

Q_SIGNALS:
    void titleChanged();

private:
    Home home_;
    NotifierBindings bindings_;
};

}  // namespace plovaxen
