/*
 * Checks how a display name is derived from os-release text. A table feeds literal file contents
 * to systemNameFromOsRelease, and the last test ties runningSystemName to the same parser through
 * the machine's own file.
 */
#include "TestMain.h"
#include "core/platform/SystemName.h"

#include <QtTest>

using namespace plovaxen;

class TestSystemName : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void nameComesFromOsRelease_data() {
        QTest::addColumn<QString>("osRelease");
        QTest::addColumn<QString>("name");
        QTest::newRow("debian") << "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n"
                                << "Debian GNU/Linux 12 (bookworm)";
        QTest::newRow("single quotes") << "PRETTY_NAME='Fedora Linux 40 (Workstation Edition)'" << "Fedora Linux 40 (Workstation Edition)";
        QTest::newRow("bare value") << "PRETTY_NAME=Alpine" << "Alpine";
        // Once C++ has unescaped the literal, the quoted value still holds \" and \\, which must
        // come out as a plain quote and one backslash.
        QTest::newRow("escapes") << "PRETTY_NAME=\"My \\\"Distro\\\" \\\\ 1\"" << "My \"Distro\" \\ 1";
        QTest::newRow("comments and blanks") << "# PRETTY_NAME=\"Wrong\"\n\n  PRETTY_NAME=\"Right\"  \n" << "Right";
        QTest::newRow("name and version") << "NAME=\"Arch Linux\"\nVERSION=\"rolling\"" << "Arch Linux rolling";
        // An empty PRETTY_NAME counts as missing, so NAME is used, and without VERSION no space
        // follows it.
        QTest::newRow("name only") << "NAME=Gentoo\nPRETTY_NAME=\"\"" << "Gentoo";
        QTest::newRow("nothing") << "ID=x\nnot a line" << "";
    }
    void nameComesFromOsRelease() {
        QFETCH(QString, osRelease);
        QFETCH(QString, name);
        QCOMPARE(systemNameFromOsRelease(osRelease), name);
    }

    void runningSystemHasAName() {
        const QString name = runningSystemName();
        QVERIFY(!name.isEmpty());
        QFile osRelease("/etc/os-release");
        // Where the file cannot be opened, only the non-empty check above applies.
        if (osRelease.open(QIODevice::ReadOnly)) QCOMPARE(name, systemNameFromOsRelease(QString::fromUtf8(osRelease.readAll())));
    }
};

PLOVAXEN_TEST(TestSystemName)
#include "tst_system_name.moc"
