/*
 * Backs the language dialog: it turns the stored locale and the loaded translation tables into
 * rows, and turns a picked row back into a stored locale. Row order is the contract between the
 * two: refreshRows() puts "System" first and then kAppLocales in order, and choose() maps an index
 * back the same way. A choice travels through the settings, whose change signal rebuilds the rows.
 * Work that waits runs in coroutines that may outlive the dialog, so they check a QPointer before
 * touching the model again.
 */
#include "ui/dialogs/language/LanguageViewModel.h"

#include "core/settings/SettingsNotifier.h"
#include "i18n/TranslationRegistry.h"
#include "ui/navigation/SharedDialogs.h"
#include "ui/navigation/ViewModelRoute.h"
#include "ui/toasts/SnackbarNotifier.h"

#include <QPointer>

namespace plovaxen {

LanguageViewModel::LanguageViewModel(LanguageDialogParts parts, QObject* parent)
    : QObject(parent), parts_(std::move(parts)),
      rows_([](const LanguageDialogRow& row) { return QVariant(row.tag); },
            {{"title", [](const LanguageDialogRow& row) { return QVariant(row.title); }},
             {"selected", [](const LanguageDialogRow& row) { return QVariant(row.selected); }}}),
      intents_(QStringLiteral("Settings"), &parts_.snackbars) {
    // Fills the list at once from the tables already there; loadNames() fills it again when the
    // rest have arrived.
    refreshRows();
    bindings_.onChange(parts_.settings, &SettingsState::locale, this, &LanguageViewModel::refreshRows);
    bindings_.onLanguageChange(this, &LanguageViewModel::textsChanged, &parts_.registry);
    // The "System" row's title is itself translated, so a language switch has to rebuild the rows
    // as well as the fixed texts.
    bindings_.onLanguageChange(this, &LanguageViewModel::refreshRows, &parts_.registry);
    loadNames();
}

QCoro::Task<> LanguageViewModel::loadNames() {
    QPointer self(this);
    auto loading = parts_.registry.preloadAllTables();
    co_await std::move(loading);
    // The dialog may have closed during the wait, and the rows would be gone with it.
    if (self) refreshRows();
}

QString LanguageViewModel::title() const { return parts_.registry.currentTranslations().settings().language().title(); }

QString LanguageViewModel::editTranslationText() const {
    return parts_.registry.currentTranslations().settings().language().editTranslation();
}

void LanguageViewModel::refreshRows() {
    // No stored locale means following the system, which marks the first row as selected.
    const std::optional<AppLocale> stored = parts_.settings.state().locale;
    std::vector<LanguageDialogRow> rows{
        {QString(), parts_.registry.currentTranslations().settings().language().system(), !stored}};
    for (AppLocale locale : kAppLocales) {
        // A table that has not loaded yet gives an empty title, but the row is still added so that
        // indexes keep matching kAppLocales.
        const TranslationTable* table = parts_.registry.table(locale);
        rows.push_back({localeTag(locale), table ? table->languageName() : QString(), stored == locale});
    }
    rows_.setItems(std::move(rows));
}

void LanguageViewModel::choose(int row) {
    // The upper bound is inclusive because of the extra "System" row: with 3 locales, rows 0 to 3
    // are valid and row 3 is locale index 2.
    if (row < 0 || row > int(kAppLocales.size())) return;
    const std::optional<AppLocale> locale = row == 0 ? std::nullopt : std::optional(kAppLocales.at(size_t(row - 1)));
    intents_.run(QStringLiteral("Changing the language"), [this, locale]() -> QCoro::Task<> {
        QPointer self(this);
        // Taken before the wait, because the failure branch needs them even when the model is
        // already gone.
        SnackbarNotifier& snackbars = parts_.snackbars;
        TranslationRegistry& registry = parts_.registry;
        try {
            auto changing = parts_.settings.setLocale(locale);
            co_await std::move(changing);
        } catch (const std::exception& error) {
            // The dialog stays open to choose again.
            Logger(QStringLiteral("Settings"))
                .warning(QStringLiteral("Changing the language failed"), QString::fromUtf8(error.what()));
            snackbars.showSnackbar(registry.currentTranslations().settings().language().changeFailed(),
                                   SnackbarPosition::bottom, SnackbarType::error);
            // Leaves before closeRequested, which is for a stored choice only.
            co_return;
        }
        // The tray's menu follows the language by itself (the interface start-up watches it).
        if (self) Q_EMIT closeRequested();
    });
}

void LanguageViewModel::editTranslation(QWindow* window) {
    intents_.run(QStringLiteral("Saving a translation file"), [this, window]() -> QCoro::Task<> {
        QPointer self(this);
        // Read before the picker opens, so the suggested name and the exported file are for the
        // same language even if the setting changes meanwhile.
        const AppLocale locale = parts_.settings.state().locale.value_or(AppLocale::en);
        TranslationRegistry& registry = parts_.registry;
        auto picking = parts_.pickSaveFile(window, editTranslationText(), registry.suggestedExportFileName(locale));
        const std::optional<QString> path = co_await std::move(picking);
        if (!path) co_return;
        registry.exportTranslationFile(locale, *path);
    });
}

void editLanguage(Navigator& navigator, LanguageDialogParts parts, QObject* owner) {
    openWithModel(navigator, Route::Kind::Dialog, screenView(QStringLiteral("LanguageDialog")),
                  new LanguageViewModel(std::move(parts)), owner);
}

}  // namespace plovaxen
