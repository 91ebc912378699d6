#pragma once

#include "i18n/TranslationTable.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace plovaxen {

class TranslationRegistry;

// The current text table, and the texts the shared components show themselves (the singleton
// `Texts` of Plovaxen.Components). Every property changes with the language. Screens show the
// texts their own view-models hold; this is for the frame: button labels of the shared dialogs,
// tooltips of close buttons.
class CurrentTexts : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Texts)
    QML_SINGLETON

    Q_PROPERTY(QString productName READ productName NOTIFY changed)
    Q_PROPERTY(QString ok READ ok NOTIFY changed)
    Q_PROPERTY(QString cancel READ cancel NOTIFY changed)
    Q_PROPERTY(QString close READ close NOTIFY changed)

public:
    explicit CurrentTexts(TranslationRegistry& registry, QObject* parent = nullptr);

    static CurrentTexts* create(QQmlEngine* engine, QJSEngine*);

    const TranslationTable& table() const;

    QString productName() const { return table().productName(); }
    QString ok() const { return table().common().ok(); }
    QString cancel() const { return table().common().cancel(); }
    QString close() const { return table().common().close(); }

Q_SIGNALS:
    void changed();

private:
    TranslationRegistry& registry_;
};

}  // namespace plovaxen
