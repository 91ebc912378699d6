/*
 * Runs the folder and save pickers as real dialogs over a window and checks their looks and their
 * answers. open() starts the picker's task, openPicker() finds the dialog among the application's
 * top-level widgets, and the test accepts or rejects it and waits for the task to finish. A chosen
 * path comes back as a value, a cancelled picker or a destroyed window as nullopt. German is set
 * before the first test and English after the last, because the registry's language outlasts a
 * single test.
 */
#include "TaskOutcome.h"
#include "TestMain.h"

#include "i18n/TranslationRegistry.h"
#include "i18n/Translations.h"
#include "ui/screens/settings/SystemFilePickers.h"

#include <QApplication>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

using namespace plovaxen;
using namespace plovaxen::testing;

namespace {

// Hidden dialogs are passed over, so one that is closed but not yet deleted does not count as
// open. Null means that none is on screen.
QFileDialog* openPicker() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) return dialog;
    return nullptr;
}

QStringList buttonTexts(QWidget* dialog) {
    QStringList texts;
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) texts << button->text();
    return texts;
}

}  // namespace

// The folder and save pickers: open at once over the window, without a loop of their own, in
// the interface's language, and answer when the user does.
class TestFilePickers : public QObject {
    Q_OBJECT

    enum Kind { folder, saveFile };

    // The titles are passed in already in German, so checking them shows only that they reach the
    // dialog. The language itself shows in the dialog's own buttons.
    static std::shared_ptr<TaskOutcome<std::optional<QString>>> open(Kind kind, QWindow* parent) {
        return kind == folder ? startTask(pickFolder(parent, QStringLiteral("Ordner hinzufügen")))
                              : startTask(pickSaveFile(parent, QStringLiteral("Übersetzung bearbeiten"),
                                                       QStringLiteral("Plovaxen (de).json")));
    }

private Q_SLOTS:
    void initTestCase() {
        // A language that fails to load stops the run here with its own error text, not later as a
        // puzzling missing button.
        const auto german = finishTask(translationRegistry().changeLocale(AppLocale::de, false));
        QVERIFY2(german.done && !german.error, qPrintable(german.errorText()));
    }

    void cleanupTestCase() { finishTask(translationRegistry().changeLocale(AppLocale::en, false)); }

    void answers_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("chosen");
        QTest::newRow("a folder, chosen") << int(folder) << true;
        QTest::newRow("a folder, cancelled") << int(folder) << false;
        QTest::newRow("a file to save, chosen") << int(saveFile) << true;
        QTest::newRow("a file to save, cancelled") << int(saveFile) << false;
    }
    void answers() {
        QFETCH(int, kind);
        QFETCH(bool, chosen);
        QWindow window;
        window.show();
        // A fresh folder holds no file of the suggested name, so accepting the save dialog cannot
        // raise a question about overwriting.
        QTemporaryDir place;

        const auto picked = open(Kind(kind), &window);
        // Open, and the caller's event loop is its own: the picker has none.
        QVERIFY(!picked->done);
        QFileDialog* dialog = openPicker();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowHandle()->transientParent(), &window);
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        QCOMPARE(dialog->windowTitle(), kind == folder ? QStringLiteral("Ordner hinzufügen")
                                                       : QStringLiteral("Übersetzung bearbeiten"));
        // The button comes from the dialog and not from the caller, so its German text shows that
        // the picker follows the interface's language. On failure the texts found are printed.
        QVERIFY2(buttonTexts(dialog).contains(QStringLiteral("Abbrechen")), qPrintable(buttonTexts(dialog).join(", ")));

        dialog->setDirectory(place.path());
        // A folder picker answers with the selected entry, so the folder itself is selected. The
        // save picker keeps the name it was opened with, which gives the temporary folder's path
        // followed by "Plovaxen (de).json".
        if (kind == folder) dialog->selectFile(place.path());
        // As the dialog's own buttons answer.
        QDialog* answered = dialog;
        // accept() is protected in QFileDialog but public in QDialog, hence the call through the
        // base pointer.
        if (chosen)
            answered->accept();
        else
            answered->reject();
        QTRY_VERIFY(picked->done);
        const std::optional<QString> expected =
            !chosen ? std::nullopt
                    : std::optional(kind == folder ? place.path() : place.filePath(QStringLiteral("Plovaxen (de).json")));
        // The task's result is itself an optional: nullopt here is a finished answer of
        // "cancelled", not an answer still to come.
        QCOMPARE(*picked->value, expected);
        // The dialog may go a little after the answer. Waiting for it keeps the next row from
        // finding this one's dialog.
        QTRY_VERIFY(!openPicker());
    }

    // The window going away takes its picker along, which then answers nothing.
    void aPickerGoesWithItsWindow() {
        auto window = std::make_unique<QWindow>();
        window->show();
        const auto picked = open(folder, window.get());
        QVERIFY(openPicker());
        // Nobody answers the dialog here: destroying the window alone must end the task, or its
        // caller would wait for ever.
        window.reset();
        QTRY_VERIFY(picked->done);
        QCOMPARE(*picked->value, std::nullopt);
    }
};

PLOVAXEN_WIDGETS_TEST(TestFilePickers)
#include "tst_file_pickers.moc"
