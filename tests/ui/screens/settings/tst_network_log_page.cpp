/*
 * Exercises the view model of the network log page: the log's rows, the information rows, the two
 * copy actions and the reset of the settings. Each test builds its own Page, which joins the model
 * to a private store, a fake clock, a network state published by hand and a system information
 * read that the test releases. The tests feed the log or the network, or answer the confirmation
 * on the navigator, and then look at the model, the clipboard, the toast and the store's raw file.
 */
#include "NavigatorTestSupport.h"
#include "PublishingNotifier.h"
#include "SettingsRig.h"
#include "TaskOutcome.h"
#include "TestMain.h"

#include "core/persistence/PersistenceService.h"
#include "ui/screens/networklog/NetworkLogViewModel.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QtTest>

using namespace plovaxen;
using namespace plovaxen::testing;

class TestNetworkLogPage : public QObject {
    Q_OBJECT

    struct Page {
        // The order of the members matters: the log takes the rig's clock, so the rig comes first,
        // and the model refers to the others, so it comes last and is destroyed before them.
        SettingsRig rig;
        NetworkLogNotifier log{rig.clock};
        PublishingNotifier<NetworkState> network;
        // Holds the system information back until a test completes it, so the state "still being
        // read" lasts as long as the test needs.
        std::shared_ptr<CompletionSignal> systemInfoRead = std::make_shared<CompletionSignal>();
        // Looked at only after the signal has completed, so a test can still set it once the page
        // is built.
        bool systemInfoFails = false;
        std::unique_ptr<NetworkLogViewModel> model;

        Page() {
            // The system information reader captures this, so a Page has to stay where it was
            // built.
            model = std::make_unique<NetworkLogViewModel>(NetworkLogParts{
                .log = log,
                .settings = rig.settings,
                .network = network,
                .persistence = *rig.persistence,
                .navigator = rig.navigator,
                .snackbars = rig.snackbars,
                .executablePath = "/usr/bin/plovaxen",
                .arguments = {"/startup", "-v"},
                .operatingSystem = "Linux\nDebian GNU/Linux 12 (bookworm)\nen_US",
                .formatTime = [](const QDateTime& time) { return time.toUTC().toString("HH:mm:ss"); },
                .readSystemInfo = [this]() -> QCoro::Task<QString> {
                    // This copy lives in the coroutine's frame and keeps the signal alive while
                    // the coroutine is suspended on it.
                    const auto read = systemInfoRead;
                    co_await *read;
                    if (systemInfoFails) throw std::runtime_error("no answer");
                    co_return QString("{computerName: studio}");
                },
                .readDisplays = []() -> QCoro::Task<QString> { co_return QString("{id: 0}"); },
            });
        }
    };

private Q_SLOTS:
    void logLinesCopyAndClear() {
        Page page;
        QVERIFY(page.model->logEmpty());
        page.log.append("[UDP] Announced to 224.0.0.192:41286");
        // 61 000 ms are one minute and one second, so the second line is stamped 10:01:01 after
        // the first at 10:00:00. The page formats times in UTC, which keeps the stamps independent
        // of the machine's time zone.
        page.rig.clock.advance(Millis(61'000));
        page.log.append("[TCP] Server started on port 41286");
        QVERIFY(!page.model->logEmpty());
        QAbstractItemModel* lines = page.model->logLines();
        QCOMPARE(lines->rowCount(), 2);
        QCOMPARE(lines->index(0, 0).data(lines->roleNames().key("time")).toString(), QString("[10:00:00]"));
        QCOMPARE(lines->index(0, 0).data(lines->roleNames().key("text")).toString(),
                 QString("[UDP] Announced to 224.0.0.192:41286"));
        page.model->copyLog();
        // Each row becomes its time, a blank and its text. Rows are joined by a line break, with
        // none after the last.
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QString("[10:00:00] [UDP] Announced to 224.0.0.192:41286\n[10:01:01] [TCP] Server started on port 41286"));
        QCOMPARE(page.rig.toastText(), QString("Copied to clipboard"));
        page.model->clearLog();
        QVERIFY(page.model->logEmpty());
    }

    // A new line adds its row, and at the log's capacity the oldest row goes: the other rows stay
    // as they are. Only a list that is not the old one moved on is shown anew.
    void logRowsFollowTheLogByItsEnds() {
        Page page;
        QAbstractItemModel* lines = page.model->logLines();
        // Watches the model through every change below and reports a broken row count or signal
        // order as a failure of this test.
        QAbstractItemModelTester tester(lines, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy inserted(lines, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(lines, &QAbstractItemModel::rowsRemoved);
        QSignalSpy logChanged(page.model.get(), &NetworkLogViewModel::logChanged);
        const auto textAt = [lines](int row) { return lines->index(row, 0).data(lines->roleNames().key("text")).toString(); };
        // Fills the log exactly to its capacity: one insertion for each line and no removal yet.
        for (int i = 0; i < NetworkLogNotifier::capacity; ++i) page.log.append(QStringLiteral("line %1").arg(i));
        QCOMPARE(lines->rowCount(), NetworkLogNotifier::capacity);
        QCOMPARE(inserted.size(), NetworkLogNotifier::capacity);
        QCOMPARE(removed.size(), 0);
        QCOMPARE(logChanged.size(), 1);  // no longer empty

        page.log.append(QStringLiteral("line 300"));
        QCOMPARE(removed.size(), 1);
        // The signal carries the parent, the first row and the last row. Both rows being 0 means
        // that just the oldest one went.
        QCOMPARE(removed.last().at(1).toInt(), 0);
        QCOMPARE(removed.last().at(2).toInt(), 0);
        QCOMPARE(inserted.size(), NetworkLogNotifier::capacity + 1);
        QCOMPARE(inserted.last().at(1).toInt(), NetworkLogNotifier::capacity - 1);
        QCOMPARE(textAt(0), QString("line 1"));
        QCOMPARE(textAt(NetworkLogNotifier::capacity - 1), QString("line 300"));

        page.log.clear();
        QCOMPARE(lines->rowCount(), 0);
        // The signal came once when the log stopped being empty and once when it became empty
        // again. The lines in between, and the row dropped at capacity, added none.
        QCOMPARE(logChanged.size(), 2);
        // The rows must go on following the log after a clear, starting again at row 0.
        page.log.append(QStringLiteral("after the clear"));
        QCOMPARE(lines->rowCount(), 1);
        QCOMPARE(textAt(0), QString("after the clear"));
    }

    void informationRows() {
        Page page;
        QList<InfoRow> rows = page.model->information();
        // The rows are looked up by position from here on, so their order is part of what is
        // checked.
        QCOMPARE(rows.size(), 8);
        QCOMPARE(rows.at(1).label, QString("IP"));
        QCOMPARE(rows.at(1).value, QString("-"));
        QCOMPARE(rows.at(3).value.split('\n').size(), 3);
        // The executable's path and its arguments, joined by single blanks.
        QCOMPARE(rows.at(4).value, QString("/usr/bin/plovaxen /startup -v"));
        QCOMPARE(rows.at(5).value, QString("-"));  // still being read
        QVERIFY(rows.at(7).value.startsWith("{deviceName: "));
        QSignalSpy changed(page.model.get(), &NetworkLogViewModel::infoChanged);
        // Two addresses replace the dash, one to a line, in the order they were published.
        page.network.publish(NetworkState{{"192.168.0.5", "10.0.0.2"}, true});
        QCOMPARE(page.model->information().at(1).value, QString("192.168.0.5\n10.0.0.2"));
        QVERIFY(!changed.isEmpty());
    }

    // The copy waits for what is still being read; a part that failed is copied as "-", and the
    // copy is still confirmed.
    void copyAllWaitsAndCopiesAFailedPartAsDash() {
        Page page;
        page.systemInfoFails = true;
        // The clipboard is shared by the whole process, so text from an earlier test is removed
        // first.
        QGuiApplication::clipboard()->clear();
        page.model->copyInfo();
        // Gives the copy every chance to finish too early; that no toast has appeared shows that
        // it is still waiting.
        settle();
        QVERIFY(page.rig.toastText().isEmpty());
        page.systemInfoRead->complete();
        QVERIFY(runUntil([&] { return page.rig.toastText() == "Copied to clipboard"; }));
        // Each block is a label, a line break and the value, with an empty line between blocks.
        // The count of 8 therefore also shows that no value contains an empty line.
        const QStringList blocks = QGuiApplication::clipboard()->text().split("\n\n");
        QCOMPARE(blocks.size(), 8);
        QCOMPARE(blocks.at(5), QString("System info\n-"));
        QCOMPARE(blocks.at(6), QString("Displays\n{id: 0}"));
        QVERIFY(!QGuiApplication::clipboard()->text().endsWith('\n'));
    }

    void resetCancelledChangesNothing() {
        Page page;
        page.model->reset();
        // The question may not be on the navigator as soon as reset() returns, so the test waits
        // for it.
        QVERIFY(runUntil([&] { return topRoute(page.rig.navigator) != nullptr; }));
        QCOMPARE(topRoute(page.rig.navigator)->properties().value("title").toString(), QString("Reset settings?"));
        topRoute(page.rig.navigator)->close(false);
        settle();
        QVERIFY(!page.model->restartRequired());
        // The store still has its version, so it was not emptied.
        QVERIFY(page.rig.persistence->version());
    }

    // After a confirmed reset the store stays empty until the program starts again: the running
    // lists would otherwise write the old history and paired devices back beside a new identity.
    void confirmedResetStopsWritesAndAsksForRestart() {
        Page page;
        QSignalSpy restart(page.model.get(), &NetworkLogViewModel::restartRequiredChanged);
        page.model->reset();
        QVERIFY(runUntil([&] { return topRoute(page.rig.navigator) != nullptr; }));
        topRoute(page.rig.navigator)->close(true);
        // The restart is announced once the store has been emptied, so the raw file is read only
        // after this wait.
        QVERIFY(runUntil([&] { return restart.size() == 1; }));
        QVERIFY(page.model->restartRequired());
        QCOMPARE(page.rig.store.readRaw(), QByteArray("{}"));
        // Two ways to write are tried, through the settings and straight to the store, and neither
        // may change the file.
        waitForTask(page.rig.settings.setDeviceName("Written after the reset"));
        page.rig.persistence->setHistory({"{}"});
        QCOMPARE(page.rig.store.readRaw(), QByteArray("{}"));
        // Only storing has stopped: the running program still takes the new name and shows it.
        QCOMPARE(page.model->information().first().value, QString("Written after the reset"));
    }
};

PLOVAXEN_GUI_TEST(TestNetworkLogPage)
#include "tst_network_log_page.moc"
