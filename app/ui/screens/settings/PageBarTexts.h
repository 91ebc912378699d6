#pragma once

#include "ui/bridge/NotifierBindings.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace plovaxen {

// The texts of a pushed page's top bar that no view-model of its own holds ("Back").
class PageBarTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString back READ back NOTIFY changed)

public:
    explicit PageBarTexts(QObject* parent = nullptr);

    QString back() const;

Q_SIGNALS:
    void changed();

private:
    NotifierBindings bindings_;
};

}  // namespace plovaxen
