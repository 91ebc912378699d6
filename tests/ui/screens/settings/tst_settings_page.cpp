/*
 * Drives SettingsViewModel by its own calls, without its view, and checks what it shows, what
 * reaches the store and which server restarts follow. Each test builds a fresh `Page`, whose
 * callbacks stand in for dialogs, the folder picker and the restart steps, and record what was
 * asked of them. The usual course is to call the model, answer the dialog through the navigator's
 * top route, let the writes finish, and then release the restart, which `fakeServer` holds until
 * told. Checks made before that release see the page in the middle of a restart.
 */
#include "HeldServerRestarts.h"
#include "NavigatorTestSupport.h"
#include "PublishingNotifier.h"
#include "SettingsRig.h"
#include "TaskOutcome.h"
#include "TestMain.h"

#include "ui/screens/settings/SettingsViewModel.h"

#include <QSignalSpy>
#include <QWindow>
#include <QtTest>

using namespace plovaxen;
using namespace plovaxen::testing;


class TestSettingsPage : public QObject {
    Q_OBJECT

    struct Page {
        // The order of these members matters: `restarter` is built from `fakeServer` and
        // `rig.settings`, and `model` comes last so that it is destroyed before the things it
        // refers to.
        SettingsRig rig;
        // A server is running from the start; publishing std::nullopt means that none runs.
        PublishingNotifier<std::optional<ServerState>> server{ServerState{nullptr, "Studio", 41286}};
        PublishingNotifier<ChunkedList<MediaHistoryEntry>> history;
        HeldServerRestarts fakeServer;
        ServerRestarter restarter{fakeServer.restart(), rig.settings};
        int resets = 0;
        int scans = 0;
        // What the autostart callback reports back; false plays a system that refuses the change.
        bool autostartApplies = true;
        int clearsAsked = 0;
        std::optional<std::pair<QWindow*, QString>> pickerAsked;
        // The port the network dialog answers with; left empty, the dialog counts as cancelled.
        std::optional<int> networkDialogPort;
        std::unique_ptr<SettingsViewModel> model;

        // The model is made in the body, when the other members exist. Its callbacks capture
        // `this`, so a Page must stay where it was built.
        Page() {
            model = std::make_unique<SettingsViewModel>(
                SettingsPageParts{
                    .settings = rig.settings,
                    .server = server,
                    .history = history,
                    .navigator = rig.navigator,
                    .snackbars = rig.snackbars,
                    .restartSteps = {.restart = [this] { return restarter.restart(); },
                                     .resetDevices = [this] { ++resets; },
                                     .restartMulticast = []() -> QCoro::Task<> { co_return; },
                                     .startSmartScan = [this] { ++scans; }},
                    .desktopAccent = std::nullopt,
                    .isDesktop = true,
                    .openFolder = [](const QString&) {},
                    .pickFolder = [this](QWindow* parent, QString title) -> QCoro::Task<std::optional<QString>> {
                        pickerAsked = {parent, title};
                        co_return QString("/srv/media");
                    },
                    .applyAutostart = [this](bool) { return autostartApplies; },
                    .clearHistory = [this]() -> QCoro::Task<> {
                        ++clearsAsked;
                        co_return;
                    },
                    .openNetworkLog = [] {},
                    .showWelcome = [] {},
                    // As the dialog does: the port is stored before the dialog closes with it.
                    .editNetworkSettings = [this](QObject*) -> QCoro::Task<std::optional<int>> {
                        if (networkDialogPort) {
                            auto storing = rig.settings.setPort(*networkDialogPort);
                            co_await std::move(storing);
                        }
                        // Read again after the wait: if a test sets another port while the first
                        // is being stored, this dialog answers with the newer one.
                        co_return networkDialogPort;
                    },
                    .editColors = [](QObject*) {},
                    .editLanguage = [](QObject*) {},
                },
                false);
        }

        // Answers the text dialog the page opened.
        void answer(const QVariant& text) {
            // The dialog may need some turns of the event loop to open. A failed QVERIFY leaves
            // only this helper, and the calling test runs on.
            QVERIFY(runUntil([&] { return topRoute(rig.navigator) != nullptr; }));
            // The value given to close is the dialog's answer, so an empty text is still an answer
            // and not a cancel.
            topRoute(rig.navigator)->close(text);
            rig.finishWrites();
        }
        // Lets the restart that waits finish, and the page go on.
        void releaseStart() {
            // The restart has to end first, because the page's remaining steps wait for it.
            fakeServer.releaseLast();
            rig.finishWrites();
        }
    };

private Q_SLOTS:
    void depthDialog_data() {
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<int>("stored");
        QTest::newRow("clamped up") << QVariant("5") << 10;
        QTest::newRow("clamped down") << QVariant("5000") << 1000;
        QTest::newRow("kept") << QVariant("350") << 350;
        // 200 is the depth a fresh page starts with, so it shows that nothing was written over it.
        QTest::newRow("empty changes nothing") << QVariant("") << 200;
    }
    void depthDialog() {
        QFETCH(QVariant, answer);
        QFETCH(int, stored);
        Page page;
        page.model->editHistoryDepth();
        // The dialog is there as soon as the call returns, filled with the stored depth.
        QCOMPARE(topRoute(page.rig.navigator)->properties().value("initialText").toString(), QString("200"));
        QVERIFY(topRoute(page.rig.navigator)->properties().value("digitsOnly").toBool());
        page.answer(answer);
        // The state in memory, the store and the row's subtitle must agree; a clamp applied in one
        // place only would show here.
        QCOMPARE(page.rig.settings.state().historyDepth, stored);
        QCOMPARE(page.rig.persistence->historyDepth(), stored);
        QCOMPARE(page.model->historyDepthSubtitle(), QString::number(stored));
    }

    void extensionsDialog() {
        Page page;
        QSignalSpy changed(page.model.get(), &SettingsViewModel::settingsChanged);
        page.model->editExtensions();
        page.answer(QString(" .MP4, mkv,, mp3 "));
        QCOMPARE(page.rig.persistence->mediaFileExtensions(), (QStringList{"mp4", "mkv", "mp3"}));
        QCOMPARE(page.model->extensionsSubtitle(), QString("mp4, mkv, mp3"));
        QVERIFY(!changed.isEmpty());
        // An empty answer is valid for this list, unlike for the history depth: it clears the
        // extensions.
        page.model->editExtensions();
        page.answer(QString(""));
        QCOMPARE(page.model->extensionsSubtitle(), QString("None"));
    }

    // Every switch shows and stores at once, and a second press before the first is stored
    // counts too; one that cannot be written says why, and the page goes back to what is stored.
    void switchesStoreAtOnceOrToastWhy() {
        Page page;
        page.model->flipHideUnpaired();
        // Read without any wait, so both the store and the page must have the new value when the
        // call returns.
        QVERIFY(page.rig.persistence->hideUnpaired());
        QVERIFY(page.model->hideUnpaired());
        // The setting starts on, so two presses give off and then on. Were the second press to
        // start from a stored value not yet updated, it would end on off.
        page.model->flipCloseToTray();
        page.model->flipCloseToTray();
        QVERIFY(page.model->closeToTray());
        QTRY_VERIFY(!page.rig.settings.hasUnstoredChanges());
        QVERIFY(page.rig.persistence->closeToTray());
        // From here on writes fail: the switch first shows the new value, then the toast names the
        // file, and the value falls back.
        page.rig.breakStore();
        page.model->flipBlockUnpaired();
        QVERIFY(page.model->blockUnpaired());
        QTRY_VERIFY(page.rig.errorToastShown());
        QVERIFY(page.rig.toastText().contains("shared_preferences.json.tmp"));
        QVERIFY(!page.model->blockUnpaired());
    }

    void addFolder() {
        Page page;
        // Never shown; only its address matters, to prove that the picker was given this window as
        // its parent.
        QWindow window;
        page.model->addFolder(&window);
        settle();
        page.rig.finishWrites();
        // Over the page's window, titled as the row that opened it.
        QCOMPARE(page.pickerAsked, (std::optional<std::pair<QWindow*, QString>>({&window, QString("Add folder")})));
        // A new folder goes to the end of the list, and its title is the last part of the path:
        // /srv/media reads as media.
        QCOMPARE(page.model->mediaFolders().last().toMap().value("title").toString(), QString("media"));
        QVERIFY(page.rig.persistence->mediaFolders().contains("/srv/media"));
    }

    void renameRestartsServer() {
        Page page;
        page.model->editDeviceName();
        page.answer(QString("Living room"));
        // The restart has begun but is held, so the name it was asked to use can be checked before
        // it ends.
        QCOMPARE(page.fakeServer.starts.size(), size_t(1));
        QCOMPARE(page.fakeServer.starts.at(0).alias, QString("Living room"));
        QCOMPARE(page.fakeServer.starts.at(0).port, 41286);
        page.releaseStart();
        // Devices are reset and searched for once per successful restart, after it has ended.
        QCOMPARE(page.resets, 1);
        QCOMPARE(page.scans, 1);
        QCOMPARE(page.rig.persistence->deviceName(), QString("Living room"));
    }

    // The page closed while the new name is being stored: the server still restarts under it,
    // as a rename from the devices tab does, or other devices would go on seeing the old name.
    void renameRunsToItsEndWhenThePageGoes() {
        Page page;
        page.model->editDeviceName();
        QVERIFY(runUntil([&] { return topRoute(page.rig.navigator) != nullptr; }));
        topRoute(page.rig.navigator)->close(QString("Living room"));
        // One turn of the event loop at a time, so that the page goes while the write is under way.
        for (int turn = 0; turn < 100 && page.rig.persistence->deviceName() != "Living room"; ++turn)
            QCoreApplication::processEvents();
        // The loop above gives up after 100 turns, so a name that never arrives fails here instead
        // of hanging the test.
        QCOMPARE(page.rig.persistence->deviceName(), QString("Living room"));
        QVERIFY(page.fakeServer.starts.empty());  // still being written
        // Destroys the page at the narrow moment when the name is in the store but its write has
        // not ended and no restart has been asked for.
        page.model.reset();
        page.rig.finishWrites();
        QCOMPARE(page.fakeServer.starts.size(), size_t(1));
        QCOMPARE(page.fakeServer.starts.at(0).alias, QString("Living room"));
        page.releaseStart();
        QCOMPARE(page.resets, 1);
        QCOMPARE(page.scans, 1);
    }

    void renameToTheSameNameWhileRunningDoesNothing() {
        Page page;
        // Stored name and running server both say Studio before the dialog opens, so the answer
        // changes nothing.
        waitForTask(page.rig.settings.setDeviceName("Studio"));
        page.model->editDeviceName();
        page.answer(QString("Studio"));
        QVERIFY(page.fakeServer.starts.empty());
        // Without a running server the same answer does start one: the name is compared with what
        // runs, not just with what is stored.
        page.server.publish(std::nullopt);
        page.model->editDeviceName();
        page.answer(QString("Studio"));
        QTRY_COMPARE(page.fakeServer.starts.size(), size_t(1));
    }

    // Restarts run one after the other; of those that wait, one run serves all, under what was
    // stored last.
    void overlappingRestartsEndOnTheLatestSettings() {
        // Port 5000 starts the first run, which is held. 6000 and 7000 are stored meanwhile and
        // wait together, so a single second run serves both and reads 7000.
        Page page;
        page.networkDialogPort = 5000;
        page.model->editNetworkSettings();
        settle();
        page.networkDialogPort = 6000;
        page.model->editNetworkSettings();
        page.networkDialogPort = 7000;
        page.model->editNetworkSettings();
        settle();
        QCOMPARE(page.fakeServer.starts.size(), size_t(1));  // the others wait
        // The first release ends the run on 5000 and lets the waiting one begin; the second ends
        // that one.
        page.releaseStart();
        page.releaseStart();
        QCOMPARE(page.fakeServer.starts.size(), size_t(2));  // 6000 was stored over by 7000
        QCOMPARE(page.fakeServer.starts.at(1).port, 7000);
        QCOMPARE(page.fakeServer.running->port, 7000);
        QCOMPARE(page.rig.persistence->port(), 7000);
        // The highest number of restarts under way at the same time.
        QCOMPARE(page.fakeServer.mostAtOnce, 1);
    }

    // A new port and then a new name while a rename restarts: the server ends on both. The
    // restart that was running when they were stored must not store its own name and port over
    // them, and the next one must read both.
    void nameAndPortStoredDuringARestartBothTakeEffect() {
        Page page;
        page.model->editDeviceName();
        page.answer(QString("Hall"));
        QCOMPARE(page.fakeServer.starts.size(), size_t(1));
        // The run under the name Hall is still held here, so the port and then Loft are stored
        // behind its back.
        page.networkDialogPort = 5000;
        page.model->editNetworkSettings();
        settle();
        page.model->editDeviceName();
        page.answer(QString("Loft"));
        page.releaseStart();
        QCOMPARE(page.fakeServer.starts.size(), size_t(2));
        page.releaseStart();
        QCOMPARE(page.fakeServer.running->alias, QString("Loft"));
        QCOMPARE(page.fakeServer.running->port, 5000);
        QCOMPARE(page.rig.persistence->deviceName(), QString("Loft"));
        QCOMPARE(page.rig.persistence->port(), 5000);
    }

    void networkDialogCancelledDoesNothing() {
        Page page;
        page.model->editNetworkSettings();
        settle();
        QVERIFY(page.fakeServer.starts.empty());
    }

    void restartFailureIsToasted() {
        Page page;
        page.networkDialogPort = 80;
        page.model->editNetworkSettings();
        settle();
        // Set while the start is held, since the outcome is read when it is released.
        page.fakeServer.starts.back().failure = "Port 80 cannot be bound: permission denied";
        page.releaseStart();
        QCOMPARE(page.rig.toastText(), QString("Port 80 cannot be bound: permission denied"));
        QVERIFY(page.rig.errorToastShown());
        QCOMPARE(page.resets, 0);  // nothing is looked for under a server that is not there
        // The port stays stored although the server could not start on it; a failed restart does
        // not undo the setting.
        QCOMPARE(page.rig.persistence->port(), 80);
    }

    void themeModeIsStored() {
        Page page;
        page.model->chooseThemeMode("dark");
        QCOMPARE(page.rig.persistence->themeMode(), ThemeMode::dark);
        QTRY_COMPARE(page.model->themeMode(), QString("dark"));
        // An unknown mode name is ignored and the last valid choice stays.
        page.model->chooseThemeMode("sepia");
        QCOMPARE(page.model->themeMode(), QString("dark"));
    }

    void autostartFailureKeepsTheSetting() {
        Page page;
        page.autostartApplies = false;
        page.model->flipAutostart();
        // The system is asked first and the setting written only if it agrees, so a refusal leaves
        // it off.
        QVERIFY(!page.rig.persistence->autostart());
        QTRY_COMPARE(page.rig.toastText(), QString("Failed to change startup setting"));
        QVERIFY(page.rig.errorToastShown());
    }

    void clearRowDoesNothingOnAnEmptyHistory() {
        Page page;
        page.model->clearHistory();
        QCOMPARE(page.clearsAsked, 0);
        QVERIFY(page.model->historyEmpty());
        QSignalSpy changed(page.model.get(), &SettingsViewModel::historyChanged);
        // One entry makes one change signal, and the same call that did nothing before now reaches
        // the callback.
        page.history.publish({MediaHistoryEntry{}});
        QCOMPARE(changed.size(), 1);
        page.model->clearHistory();
        settle();
        QCOMPARE(page.clearsAsked, 1);
    }

    void languageAndAccentRows() {
        Page page;
        QCOMPARE(page.model->languageSubtitle(), QString("System"));
        waitForTask(page.rig.settings.setPrimaryColor(std::nullopt));
        QCOMPARE(page.model->accentSubtitle(), QString("Dynamic"));
        // Neither a stored nor a desktop colour exists, so the swatch falls back to the default.
        // Storing that very colour below changes the label to Default, though the swatch colour is
        // the same.
        QCOMPARE(page.model->swatchColor().rgba(), 0xFF1565C0u);
        waitForTask(page.rig.settings.setPrimaryColor(QColor::fromRgba(0xFF1565C0)));
        QCOMPARE(page.model->accentSubtitle(), QString("Default"));
        QCOMPARE(page.model->title(), QString("Settings"));
    }
};

PLOVAXEN_GUI_TEST(TestSettingsPage)
#include "tst_settings_page.moc"
