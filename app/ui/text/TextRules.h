#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace plovaxen {

// Only the digits 0-9 of `text`, in their order.
QString keepDigits(const QString& text);

// The text input dialog's rules as QML reads them: the singleton `TextRules`.
class TextRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE QString keepDigits(const QString& text) const { return plovaxen::keepDigits(text); }
    // What a text field submits: its text without blanks at either end.
    Q_INVOKABLE QString submitted(const QString& text) const { return text.trimmed(); }
};

}  // namespace plovaxen
