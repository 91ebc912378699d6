#include "ui/screens/settings/SystemFilePickers.h"

#include "core/tasks/CompletionSignal.h"
#include "i18n/Translations.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QTranslator>
#include <QWindow>

#include <memory>

namespace plovaxen {

namespace {

// A file dialog whose Qt texts (buttons, labels, the file list's columns) are in the interface's
// language, from Qt's translations when they are installed, English otherwise; laid out in that
// language's direction. Qt translates a dialog as it is made, so its translations come first.
QFileDialog* dialogInInterfaceLanguage() {
    static QTranslator* toolkit = nullptr;
    static QString loadedTag;
    const QString tag = localeTag(currentAppLocale());
    const QLocale locale(tag);
    if (tag != loadedTag) {
        if (!toolkit) toolkit = new QTranslator(QCoreApplication::instance());
        QCoreApplication::removeTranslator(toolkit);
        if (toolkit->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(toolkit);
        loadedTag = tag;
    }
    auto* dialog = new QFileDialog;
    dialog->setLocale(locale);
    dialog->setLayoutDirection(locale.textDirection());
    return dialog;
}

// Shows `dialog` as a modal child of `parent` and waits, without a loop of its own, until it is
// answered; the chosen path, or none. The dialog goes afterwards.
QCoro::Task<std::optional<QString>> answerOf(QFileDialog* shown, QWindow* parent, QString title) {
    QPointer<QFileDialog> dialog(shown);
    // Qt's own dialog: the desktop's would speak the desktop's language, not the interface's.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setWindowTitle(title);
    dialog->setWindowModality(Qt::WindowModal);
    if (parent) {
        dialog->winId();  // the dialog's window exists from now on, to be given its parent
        dialog->windowHandle()->setTransientParent(parent);
        QObject::connect(parent, &QObject::destroyed, dialog, &QObject::deleteLater);
    }
    const auto answered = std::make_shared<CompletionSignal>();
    QObject::connect(dialog, &QDialog::finished, dialog, [answered] { answered->complete(); });
    QObject::connect(dialog, &QObject::destroyed, [answered] { answered->complete(); });
    dialog->open();
    co_await *answered;
    if (!dialog) co_return std::nullopt;
    dialog->deleteLater();
    const QStringList chosen = dialog->selectedFiles();
    if (dialog->result() != QDialog::Accepted || chosen.isEmpty() || chosen.first().isEmpty()) co_return std::nullopt;
    co_return chosen.first();
}

}  // namespace

QCoro::Task<std::optional<QString>> pickFolder(QWindow* parent, QString title) {
    QFileDialog* dialog = dialogInInterfaceLanguage();
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    return answerOf(dialog, parent, std::move(title));
}

QCoro::Task<std::optional<QString>> pickSaveFile(QWindow* parent, QString title, QString suggestedName) {
    QFileDialog* dialog = dialogInInterfaceLanguage();
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    dialog->selectFile(suggestedName);
    return answerOf(dialog, parent, std::move(title));
}

}  // namespace plovaxen
