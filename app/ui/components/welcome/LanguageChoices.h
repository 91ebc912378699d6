#pragma once

#include "ui/bridge/GuardedIntent.h"
#include "ui/bridge/NotifierBindings.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace plovaxen {

// How wide a language's name may be in the language picker `availableWidth` wide: what is left
// beside the badge, the arrow and their gaps, never below 0.
qreal languagePickerLabelWidth(qreal availableWidth);

// Every language as the language picker lists it, in the order of AppLocale: {tag, badge,
// name}, the name in the language itself once its texts are loaded, else its tag.
QVariantList languageChoiceList();

// The languages the language picker offers, in the order of AppLocale, each under its own name
// once its texts are loaded (its tag until then); LanguagePicker.qml shows them. Making one
// starts loading every language's texts in the background; the names follow as they arrive.
class LanguageChoices : public QObject {
    Q_OBJECT
    QML_ELEMENT

    // One entry per language: {tag, badge, name}.
    Q_PROPERTY(QVariantList languages READ languages NOTIFY changed)
    // The tag of the language the interface speaks now: the picker's hint while the language
    // follows the system.
    Q_PROPERTY(QString currentTag READ currentTag NOTIFY changed)
    // The picker's label, "Language".
    Q_PROPERTY(QString label READ label NOTIFY changed)

public:
    explicit LanguageChoices(QObject* parent = nullptr);

    QVariantList languages() const;
    QString currentTag() const;
    QString label() const;

    // The entry of `tag` in `languages`, -1 for none.
    Q_INVOKABLE int indexOf(const QString& tag) const;
    Q_INVOKABLE qreal labelWidth(qreal availableWidth) const { return languagePickerLabelWidth(availableWidth); }

Q_SIGNALS:
    void changed();

private:
    NotifierBindings bindings_;
    GuardedIntent loading_;
};

}  // namespace plovaxen
