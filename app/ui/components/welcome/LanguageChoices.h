#pragma once

#include "ui/bridge/GuardedIntent.h"
#include "ui/bridge/NotifierBindings.h"
#include "ui/bridge/RecordListModel.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace plovaxen {

// How wide a language's name may be in the language picker `availableWidth` wide: what is left
// beside the badge, the arrow and their gaps, never below 0.
qreal languagePickerLabelWidth(qreal availableWidth);

// One language as the language picker lists it.
struct LanguageChoice {
    QString tag;    // "de", "zh-Hans"
    QString badge;  // "DE"
    QString name;   // in the language itself once its texts are loaded, else its tag

    bool operator==(const LanguageChoice&) const = default;
};

// Every language in the order of AppLocale.
std::vector<LanguageChoice> languageChoiceList();

// The languages the language picker offers, in the order of AppLocale, each under its own name
// once its texts are loaded (its tag until then); LanguagePicker.qml shows them. Making one
// starts loading every language's texts in the background. The names follow as they arrive,
// row by row in the one list model, so an open list keeps its place, highlight and choice.
class LanguageChoices : public QObject {
    Q_OBJECT
    QML_ELEMENT

    // One row per language with the roles tag, badge and name.
    Q_PROPERTY(QAbstractItemModel* languages READ languages CONSTANT)
    // The picker's value: a language's tag, empty while the language follows the system.
    Q_PROPERTY(QString value READ value WRITE setValue NOTIFY valueChanged)
    // The row of `value`, -1 for none.
    Q_PROPERTY(int valueIndex READ valueIndex NOTIFY valueChanged)
    // {tag, badge, name} of what the field shows: the language of `value`, or while following
    // the system the language the interface speaks now (as a hint).
    Q_PROPERTY(QVariantMap shown READ shown NOTIFY changed)
    // The picker's label, "Language".
    Q_PROPERTY(QString label READ label NOTIFY changed)

public:
    explicit LanguageChoices(QObject* parent = nullptr);

    QAbstractItemModel* languages() { return &languages_; }
    QString value() const { return value_; }
    void setValue(const QString& value);
    int valueIndex() const { return indexOf(value_); }
    QVariantMap shown() const;
    QString label() const;

    // The row of `tag`, -1 for none.
    int indexOf(const QString& tag) const;
    Q_INVOKABLE qreal labelWidth(qreal availableWidth) const { return languagePickerLabelWidth(availableWidth); }

Q_SIGNALS:
    void valueChanged();
    void changed();

private:
    void refresh();

    RecordListModel<LanguageChoice> languages_;
    QString value_;
    NotifierBindings bindings_;
    GuardedIntent loading_;
};

}  // namespace plovaxen
