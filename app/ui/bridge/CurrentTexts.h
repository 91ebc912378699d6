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
// texts their own view-models hold; this is for the frame and the shared components: button
// labels of the shared dialogs, tooltips of close buttons, the notes of the device tiles.
class CurrentTexts : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Texts)
    QML_SINGLETON

    Q_PROPERTY(QString productName READ productName NOTIFY changed)
    Q_PROPERTY(QString ok READ ok NOTIFY changed)
    Q_PROPERTY(QString cancel READ cancel NOTIFY changed)
    Q_PROPERTY(QString close READ close NOTIFY changed)
    // The media tab's note, and the devices tab's header and empty view.
    Q_PROPERTY(QString selectDevice READ selectDevice NOTIFY changed)
    Q_PROPERTY(QString seenAs READ seenAs NOTIFY changed)
    Q_PROPERTY(QString editDeviceName READ editDeviceName NOTIFY changed)
    Q_PROPERTY(QString noPairedDevices READ noPairedDevices NOTIFY changed)

public:
    explicit CurrentTexts(TranslationRegistry& registry, QObject* parent = nullptr);

    static CurrentTexts* create(QQmlEngine* engine, QJSEngine*);

    const TranslationTable& table() const;

    QString productName() const { return table().productName(); }
    QString ok() const { return table().common().ok(); }
    QString cancel() const { return table().common().cancel(); }
    QString close() const { return table().common().close(); }
    QString selectDevice() const { return table().media().selectDevice(); }
    QString seenAs() const { return table().devices().seenAs(); }
    QString editDeviceName() const { return table().devices().editDeviceName(); }
    QString noPairedDevices() const { return table().devices().noPairedDevices(); }

Q_SIGNALS:
    void changed();

private:
    TranslationRegistry& registry_;
};

}  // namespace plovaxen
