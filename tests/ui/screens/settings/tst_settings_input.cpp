#include "TestMain.h"

#include "core/settings/SettingsNotifier.h"
#include "i18n/Translations.h"
#include "ui/dialogs/colors/ColorCode.h"
#include "ui/dialogs/network/NetworkSettingsInput.h"
#include "ui/screens/networklog/DiagnosticsText.h"
#include "ui/screens/settings/SettingsInput.h"

#include <QtTest>

using namespace plovaxen;

// The rules behind what the settings screens take from the user and what they show.
class TestSettingsInput : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void historyDepth_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("stored");  // -1: nothing changes
        QTest::newRow("below the least") << "5" << 10;
        QTest::newRow("above the most") << "5000" << 1000;
        QTest::newRow("within") << "200" << 200;
        // The least depth itself is taken as it stands.
        QTest::newRow("bounds") << "10" << 10;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("not a number") << "12a" << -1;
        // Fourteen digits do not fit an int, so a plain conversion would fail just as "12a" does.
        // This row demands the cap of 1000 instead: too large a number must be told apart from
        // text that is no number.
        QTest::newRow("far beyond int") << "99999999999999" << 1000;
    }
    void historyDepth() {
        QFETCH(QString, input);
        QFETCH(int, stored);
        // Accepted depths lie between 10 and 1000, so -1 cannot be mistaken for one.
        QCOMPARE(historyDepthFromInput(input).value_or(-1), stored);
    }

    // The input is split here; the settings clean the parts up.
    void fileExtensions_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QStringList>("stored");
        // The four parts between the commas become three: the blank one is dropped, the rest lose
        // their blanks, the leading dot and their capitals, and the typed order stays.
        QTest::newRow("commas, blanks and an empty part")
            << "  .MP4, mkv ,,mp3  " << QStringList{"mp4", "mkv", "mp3"};
        // Line breaks and tabs separate as commas do. MP4 equals mp4 once lowered, so only the
        // first of the two stays.
        QTest::newRow("lines and repeats") << "mp4\nMP4\tavi" << QStringList{"mp4", "avi"};
        QTest::newRow("empty") << "" << QStringList{};
    }
    void fileExtensions() {
        QFETCH(QString, input);
        QFETCH(QStringList, stored);
        QCOMPARE(normalizeMediaFileExtensions(mediaFileExtensionsFromInput(input)), stored);
    }

    void mediaFolderTitle_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("folder") << "/home/ana/Videos" << "Videos";
        // Nothing follows the last slash, so the whole path is the title rather than an empty one.
        QTest::newRow("trailing slash") << "/home/ana/Videos/" << "/home/ana/Videos/";
        QTest::newRow("root") << "/" << "/";
    }
    void mediaFolderTitle() {
        QFETCH(QString, path);
        QFETCH(QString, title);
        // The namespace is needed here: inside the class the plain name finds this slot, which
        // hides the free function.
        QCOMPARE(plovaxen::mediaFolderTitle(path), title);
    }

    void accentColor() {
        const TranslationTable& texts = currentTranslations();
        QCOMPARE(accentColorLabel(std::nullopt, texts), QString("Dynamic"));
        // The default is matched exactly: one step more in the blue part, as in the next line,
        // already reads as Custom.
        QCOMPARE(accentColorLabel(QColor::fromRgba(0xFF1565C0), texts), QString("Default"));
        QCOMPARE(accentColorLabel(QColor::fromRgba(0xFF1565C1), texts), QString("Custom"));
        // The first colour given wins, then the second, and with neither the default 0xFF1565C0 is
        // shown.
        QCOMPARE(shownAccentColor(std::nullopt, QColor(Qt::red)), QColor(Qt::red));
        QCOMPARE(shownAccentColor(std::nullopt, std::nullopt).rgba(), 0xFF1565C0u);
        QCOMPARE(shownAccentColor(QColor(Qt::green), QColor(Qt::red)), QColor(Qt::green));
    }

    // Ports 1 to 65535 are taken; zero, 65536 and an empty field fall back to 41286 instead of
    // being reported.
    void port_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("port");
        QTest::newRow("zero") << "0" << 41286;
        QTest::newRow("too high") << "65536" << 41286;
        QTest::newRow("empty") << "" << 41286;
        QTest::newRow("default") << "41286" << 41286;
        QTest::newRow("one") << "1" << 1;
        QTest::newRow("blanks") << " 8080 " << 8080;
    }
    void port() {
        QFETCH(QString, input);
        QFETCH(int, port);
        QCOMPARE(portFromInput(input), port);
    }

    void multicastGroup_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("port");  // 0: none
        QTest::addColumn<bool>("joinable");
        // The text is split into group and port without judging the group; whether it can be
        // joined is asked separately, so a refused group still comes back as typed.
        QTest::newRow("with port") << "224.0.0.192:5000" << "224.0.0.192" << 5000 << true;
        QTest::newRow("alone") << "224.0.0.192" << "224.0.0.192" << 0 << true;
        QTest::newRow("port zero") << "224.0.0.192:0" << "224.0.0.192" << 0 << true;
        // A port out of range costs only the port; the group before it is kept.
        QTest::newRow("port too high") << "239.1.2.3:70000" << "239.1.2.3" << 0 << true;
        QTest::newRow("last of the block") << "239.255.255.255" << "239.255.255.255" << 0 << true;
        QTest::newRow("unicast") << "192.168.0.1" << "192.168.0.1" << 0 << false;
        QTest::newRow("above the block") << "240.0.0.1:5000" << "240.0.0.1" << 5000 << false;
        // Some address parsers fill up such a short form; here it must not count as a group.
        QTest::newRow("short form") << "224.1" << "224.1" << 0 << false;
        QTest::newRow("a name") << "multicast.local" << "multicast.local" << 0 << false;
        // The first colon ends the group, which leaves "ff02", and what follows it gives no port.
        QTest::newRow("IPv6") << "ff02::fb" << "ff02" << 0 << false;
    }
    void multicastGroup() {
        QFETCH(QString, input);
        QFETCH(QString, group);
        QFETCH(int, port);
        QFETCH(bool, joinable);
        const MulticastGroupInput parsed = multicastGroupFromInput(input);
        QCOMPARE(parsed.group, group);
        // Zero can stand for a missing port because a typed port of zero is dropped as well.
        QCOMPARE(parsed.port.value_or(0), port);
        QCOMPARE(isMulticastGroup(parsed.group), joinable);
    }

    void firewallPorts_data() {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("group");
        QTest::addColumn<bool>("multicast");
        QTest::addColumn<bool>("mdns");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QStringList>("ufw");
        QTest::newRow("everything on, own multicast port")
            << "41286" << "224.0.0.192:5000" << true << true << "TCP 41286 · UDP 5000 · UDP 5353 (mDNS)"
            << QStringList{"sudo ufw allow 41286/tcp comment 'Plovaxen'", "sudo ufw allow 5000/udp comment 'Plovaxen'",
                           "sudo ufw allow 5353/udp comment 'Plovaxen'"};
        // 70000 is dropped, so multicast takes the TCP port and 8080 is opened a second time, for
        // UDP.
        QTest::newRow("multicast port out of range uses TCP's")
            << "8080" << "239.1.2.3:70000" << true << false << "TCP 8080 · UDP 8080"
            << QStringList{"sudo ufw allow 8080/tcp comment 'Plovaxen'", "sudo ufw allow 8080/udp comment 'Plovaxen'"};
        // The port text is no number and becomes 41286; with multicast off the group adds no port
        // at all.
        QTest::newRow("discovery off, typed text never reaches a command")
            << "1'; rm -rf /" << "'$(reboot)'" << false << false << "TCP 41286"
            << QStringList{"sudo ufw allow 41286/tcp comment 'Plovaxen'"};
    }
    void firewallPorts() {
        QFETCH(QString, port);
        QFETCH(QString, group);
        QFETCH(bool, multicast);
        QFETCH(bool, mdns);
        QFETCH(QString, summary);
        QFETCH(QStringList, ufw);
        const FirewallPorts ports = firewallPortsFromInput(port, group, multicast, mdns);
        QCOMPARE(firewallPortSummary(ports), summary);
        QCOMPARE(ufwCommands(ports), ufw);
        const QStringList firewalld = firewalldCommands(ports);
        // One command per port as with ufw, and a reload at the end: three ports give four
        // commands.
        QCOMPARE(firewalld.size(), ufw.size() + 1);
        QCOMPARE(firewalld.last(), QString("sudo firewall-cmd --reload"));
    }

    void colorCode_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("code");  // empty: refused
        QTest::newRow("with sign") << "#1565c0" << "#1565C0";
        QTest::newRow("without sign, blanks") << " 00ff7F " << "#00FF7F";
        QTest::newRow("short code") << "#FFF" << "";
        // QColor's own parser reads three digits and eight digits too, so the six digits have to
        // be insisted on before it is asked.
        QTest::newRow("with alpha") << "#FF1565C0" << "";
        QTest::newRow("not hexadecimal") << "#12345G" << "";
        QTest::newRow("empty") << "" << "";
    }
    void colorCode() {
        QFETCH(QString, input);
        QFETCH(QString, code);
        const std::optional<QColor> color = colorFromCode(input);
        // The colour is written back as a code, which also checks the capitals and the added sign.
        // A refused code gives a null string, which compares equal to the empty one in the table.
        QCOMPARE(color ? plovaxen::colorCode(*color) : QString(), code);
        if (color) QCOMPARE(color->alpha(), 255);
    }

    void logLine() {
        QCOMPARE(formatLogLine("13:05:09", "[UDP] Announced"), QString("[13:05:09] [UDP] Announced"));
        QCOMPARE(bracketedTime("07:00:00"), QString("[07:00:00]"));
    }

    void commandLine() {
        QCOMPARE(commandLineText("/usr/bin/plovaxen", {}), QString("/usr/bin/plovaxen"));
        QCOMPARE(commandLineText("/usr/bin/plovaxen", {"/startup", "-v"}), QString("/usr/bin/plovaxen /startup -v"));
    }

    // One empty line between blocks, a value's own lines kept, nothing after the last block.
    void copiedInfoLayout() {
        QCOMPARE(copiedInfoText({{"Device name", "Studio"}, {"IP", "192.168.0.5\n10.0.0.2"}, {"Port", "41286"}}),
                 QString("Device name\nStudio\n\nIP\n192.168.0.5\n10.0.0.2\n\nPort\n41286"));
    }

    void settingsSummary() {
        SettingsState settings;
        settings.primaryColor = QColor::fromRgba(0xFF1565C0);
        settings.locale = AppLocale::zhHans;
        settings.mediaFolders = {"/home/ana/Videos", "/srv/media"};
        const QString text = settingsSummaryText(settings);
        // Only parts of the summary are pinned, each with its separators, so a match covers a
        // whole entry and not the tail of a longer name.
        QVERIFY(text.startsWith("{deviceName: My Device, port: 41286, multicastScan: true, "));
        // An optional that is not set is written as null rather than left out.
        QVERIFY(text.contains(", multicastPort: null, "));
        QVERIFY(text.contains(", themeMode: ThemeMode.system, primaryColor: Color(0xff1565c0), locale: AppLocale.zhHans, "));
        QVERIFY(text.contains(", mediaFolders: [/home/ana/Videos, /srv/media], "));
        QVERIFY(text.endsWith(", gridView: false}"));
    }
};

PLOVAXEN_TEST(TestSettingsInput)
#include "tst_settings_input.moc"
