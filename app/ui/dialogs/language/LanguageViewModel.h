#pragma once

#include "i18n/AppLocale.h"
#include "ui/bridge/GuardedIntent.h"
#include "ui/bridge/NotifierBindings.h"
#include "ui/bridge/RecordListModel.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace plovaxen {

class Navigator;
class SettingsNotifier;
class SnackbarNotifier;
class TranslationRegistry;

// One row of the language dialog.
struct LanguageDialogRow {
    QString tag;  // the language's tag; empty for "System"
    QString title;
    bool selected = false;  // the stored choice

    bool operator==(const LanguageDialogRow&) const = default;
};

// What the language dialog drives besides the settings.
struct LanguageDialogParts {
    SettingsNotifier& settings;
    SnackbarNotifier& snackbars;
    TranslationRegistry& registry;
    // Where to save a language's text file: a save picker titled `title` over the window
    // `parent`; none when cancelled. Desktops only.
    std::function<QCoro::Task<std::optional<QString>>(QWindow* parent, QString title, QString suggestedName)>
        pickSaveFile;
    bool isDesktop = true;
};

// The language dialog: "System", then every language under its own name (filled in once every
// table has loaded). A choice is stored and applied at once and closes the dialog; one that fails
// shows an error toast and leaves the dialog open to choose again.
class LanguageViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings page")

    Q_PROPERTY(QString title READ title NOTIFY textsChanged)
    Q_PROPERTY(QString editTranslationText READ editTranslationText NOTIFY textsChanged)
    Q_PROPERTY(bool canEditTranslation READ canEditTranslation CONSTANT)
    // "System", then the languages in their fixed order; roles title and selected. Names that
    // arrive and a new choice change rows in place, so the keyboard's focus stays where it is.
    Q_PROPERTY(QAbstractItemModel* rows READ rows CONSTANT)

public:
    // Starts loading every language's table.
    explicit LanguageViewModel(LanguageDialogParts parts, QObject* parent = nullptr);

    QString title() const;
    QString editTranslationText() const;
    bool canEditTranslation() const { return parts_.isDesktop; }
    QAbstractItemModel* rows() { return &rows_; }

    // The row's language (row 0: follow the system).
    Q_INVOKABLE void choose(int row);
    // Saves the stored language's text file (English while following the system) where the user
    // picks.
    // Asks where to save, over the window the dialog is shown in.
    Q_INVOKABLE void editTranslation(QWindow* window);

Q_SIGNALS:
    void textsChanged();
    void closeRequested();

private:
    QCoro::Task<> loadNames();
    void refreshRows();

    LanguageDialogParts parts_;
    RecordListModel<LanguageDialogRow> rows_;
    GuardedIntent intents_;
    NotifierBindings bindings_;
};

// Opens the dialog.
void editLanguage(Navigator& navigator, LanguageDialogParts parts, QObject* owner);

}  // namespace plovaxen
