#pragma once

#include "ui/bridge/NotifierBindings.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace plovaxen {

// The home view until the application shell takes its place: the product and what it does.
class PlaceholderHomeViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the interface start-up")

    Q_PROPERTY(QString title READ title NOTIFY textsChanged)
    Q_PROPERTY(QString heading READ heading NOTIFY textsChanged)
    Q_PROPERTY(QString body READ body NOTIFY textsChanged)

public:
    explicit PlaceholderHomeViewModel(QObject* parent = nullptr);

    QString title() const;
    QString heading() const;
    QString body() const;

Q_SIGNALS:
    void textsChanged();

private:
    NotifierBindings bindings_;
};

}  // namespace plovaxen
