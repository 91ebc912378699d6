#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace plovaxen {

// Only the digits 0-9 of `text`, in their order.
QString keepDigits(const QString& text);

// `text` after `lead` set in bold, as markup for a Text in StyledText format. Both are escaped,
// so that names and addresses from peers stay text, and line breaks stay.
QString leadingSpanMarkup(const QString& lead, const QString& text);

// The font size of a language badge's label: larger for a single character.
qreal languageBadgeFontSize(const QString& label);

// The text rules of the shared components as QML reads them: the singleton `TextRules`.
class TextRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE QString keepDigits(const QString& text) const { return plovaxen::keepDigits(text); }
    // What a text field submits: its text without blanks at either end.
    Q_INVOKABLE QString submitted(const QString& text) const { return text.trimmed(); }
    // A device name as chips show it (shortenText).
    Q_INVOKABLE QString shortenText(const QString& text) const;
    Q_INVOKABLE qreal languageBadgeFontSize(const QString& label) const {
        return plovaxen::languageBadgeFontSize(label);
    }
    Q_INVOKABLE QString leadingSpanMarkup(const QString& lead, const QString& text) const {
        return plovaxen::leadingSpanMarkup(lead, text);
    }
};

}  // namespace plovaxen
