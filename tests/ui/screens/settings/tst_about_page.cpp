/*
 * Checks the texts and links of the about page and the documents shipped with it. The view model
 * is built from a fake clock, a version source whose state the test chooses, a navigator and a
 * toast notifier; the tests then read its lines or open its links and look at the navigator. The
 * licences and documents are read straight from the resources, without a view model.
 */
#include "FakeClock.h"
#include "PublishingNotifier.h"
#include "TestMain.h"

#include "ui/navigation/Navigator.h"
#include "ui/screens/about/AboutDocuments.h"
#include "ui/screens/about/AboutViewModel.h"
#include "ui/toasts/SnackbarNotifier.h"

#include <QtTest>

using namespace plovaxen;
using namespace plovaxen::testing;

class TestAboutPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void makerLineFollowsTheClock() {
        // The last second of 2026 is given in local time and then converted to UTC, so the year
        // turns at the same point in whatever time zone the test runs.
        FakeClock clock(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59), Qt::LocalTime).toUTC());
        PublishingNotifier<AsyncValue<QString>> version;
        Navigator navigator(clock);
        SnackbarNotifier snackbars;
        AboutViewModel about(version, clock, navigator, snackbars, false);
        QCOMPARE(about.makerLine(), QString("© 2026 The Plovaxen authors"));
        // 1000 ms take 23:59:59 to midnight on 1 January 2027. The same view model must then give
        // the new year, so the year cannot be fixed at construction.
        clock.advance(Millis(1000));
        QCOMPARE(about.makerLine(), QString("© 2027 The Plovaxen authors"));
    }

    // A version that cannot be read shows "-" rather than waiting for ever.
    void versionLine_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("known");
        QTest::addColumn<QString>("text");
        QTest::newRow("loading") << int(AsyncValue<QString>::Status::loading) << false << "";
        QTest::newRow("known") << int(AsyncValue<QString>::Status::data) << true << "Version: 1.4.2";
        // Known means that reading has ended, not that a version was found: a failed read counts
        // as known and shows the dash, while loading shows no text.
        QTest::newRow("failed") << int(AsyncValue<QString>::Status::error) << true << "Version: -";
    }
    void versionLine() {
        QFETCH(int, status);
        QFETCH(bool, known);
        QFETCH(QString, text);
        FakeClock clock;
        const auto state = AsyncValue<QString>::Status(status);
        // Only the data state carries a value; loading and error get nullopt.
        PublishingNotifier<AsyncValue<QString>> version(
            {state, state == AsyncValue<QString>::Status::data ? std::optional<QString>("1.4.2") : std::nullopt, {}});
        Navigator navigator(clock);
        SnackbarNotifier snackbars;
        AboutViewModel about(version, clock, navigator, snackbars, true);
        QCOMPARE(about.versionKnown(), known);
        QCOMPARE(about.versionText(), text);
        QVERIFY(about.platforms().contains("Linux"));
    }

    // Gathered when the program was built, from the copyright files of what it contains.
    void licencesAndDocumentsAreShipped() {
        const QList<LicenseEntry> licenses = readLicenses(kLicensesResource);
        // A lower bound, so that the set of packages can change without breaking the test.
        QVERIFY(licenses.size() >= 5);
        const auto qt = std::find_if(licenses.begin(), licenses.end(), [](const LicenseEntry& entry) {
            return entry.package == "libqt6core6";
        });
        QVERIFY(qt != licenses.end());
        QVERIFY(qt->text.contains("License:"));
        QVERIFY(readDocument(kPrivacyPolicyResource).startsWith("# Privacy Policy"));
        QVERIFY(readDocument(kTermsOfUseResource).contains("No warranty"));
        // A document that is not there throws instead of coming back as an empty page.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, readDocument(":/about/missing.md"));
    }

    void linksOpenPagesInTheProgram() {
        FakeClock clock;
        PublishingNotifier<AsyncValue<QString>> version;
        Navigator navigator(clock);
        SnackbarNotifier snackbars;
        AboutViewModel about(version, clock, navigator, snackbars, false);
        about.openLicenses();
        about.openPrivacyPolicy();
        // Each call opens a route of its own, the second on top of the first, and neither raises a
        // toast.
        QCOMPARE(navigator.depth(), 2);
        QVERIFY(!snackbars.state());
    }
};

PLOVAXEN_TEST(TestAboutPage)
#include "tst_about_page.moc"
