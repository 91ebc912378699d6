/*
 * Checks small presentation rules by calling plain functions, or by building an object, feeding it
 * through setters and reading its getters back; no window is opened. Most tests come in pairs: Qt
 * Test runs the slot once per row of the table built by the slot of the same name ending in _data,
 * and QFETCH reads the columns by name and type. Unknown input has its own cases, which fix the
 * fallback and, for chips and theme modes, the warning that goes with it. The language list is the
 * one case that has to wait for a signal before it can be read.
 */
#include "ModelValues.h"
#include "TestMain.h"

#include "i18n/Translations.h"
#include "ui/components/badges/ResultChipLook.h"
#include "ui/components/settings/ThemeModeChoice.h"
#include "ui/components/welcome/LanguageChoices.h"
#include "ui/text/TextRules.h"
#include "ui/theme/icons/IconGlyphs.h"
#include "ui/theme/icons/IconTable.h"

#include <QtTest>

using namespace plovaxen;

// The decisions of the shared tiles: result chips, the theme row, text blocks and device icons.
class TestComponentRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void resultChip_data() {
        QTest::addColumn<QString>("result");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<double>("fillOpacity");
        const QColor error(0xBA, 0x1A, 0x1A);
        // fillOpacity is the alpha of the chip's background as a share of 1: 0.12 in the light
        // theme, 0.22 in the dark one.
        QTest::newRow("performed, light") << "performed" << false << "Performed" << QColor(0x4C, 0xAF, 0x50) << 0.12;
        QTest::newRow("ignored, dark") << "ignored" << true << "Ignored" << QColor(0xFF, 0x98, 0x00) << 0.22;
        // This colour has to equal the one resultChip() passes to setErrorColor(): a failed result
        // takes its colour from the theme, not from a fixed value.
        QTest::newRow("failed: the theme's error colour") << "failed" << false << "Failed" << error << 0.12;
    }
    void resultChip() {
        QFETCH(QString, result);
        QFETCH(bool, dark);
        QFETCH(QString, text);
        QFETCH(QColor, color);
        QFETCH(double, fillOpacity);
        ResultChipLook look;
        look.setErrorColor(QColor(0xBA, 0x1A, 0x1A));
        look.setDark(dark);
        look.setResult(result);
        QCOMPARE(look.text(), text);
        QCOMPARE(look.color(), color);
        // QColor::rgb() leaves the alpha out, so this proves that the fill has the hue of the text
        // whatever its opacity; the alpha is compared on its own below.
        QCOMPARE(look.fillColor().rgb(), color.rgb());
        // Alpha is kept in steps of 1/255: 0.12 * 255 = 30.6 gives 31, and 0.22 * 255 = 56.1 gives
        // 56.
        QCOMPARE(look.fillColor().alpha(), qRound(fillOpacity * 255));
    }

    void resultChipOfAnUnknownResultShowsNothing() {
        ResultChipLook look;
        // The expectation must be set before the call that warns. Qt Test also fails the test if
        // no matching warning arrives, so the warning is part of the rule.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no history result"));
        look.setResult(QStringLiteral("maybe"));
        QCOMPARE(look.text(), QString());
        QCOMPARE(look.fillColor().alpha(), 0);
    }

    void themeRow_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("selectedButton");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("label");
        QTest::newRow("light") << "light" << 0 << "system" << "Light";
        // nextMode() walks the buttons from left to right: light, system, dark, then light again.
        QTest::newRow("system: the middle button, a tap goes dark") << "system" << 1 << "dark" << "System";
        QTest::newRow("dark wraps round to light") << "dark" << 2 << "light" << "Dark";
    }
    void themeRow() {
        QFETCH(QString, mode);
        QFETCH(int, selectedButton);
        QFETCH(QString, next);
        QFETCH(QString, label);
        ThemeModeChoice choice;
        choice.setMode(mode);
        QCOMPARE(choice.nextMode(), next);
        QCOMPARE(choice.modeLabel(), label);
        QAbstractItemModel* buttons = choice.buttons();
        const auto at = [buttons](int row, const QByteArray& role) { return testing::roleValue(buttons, row, role); };
        QStringList order;
        for (int i = 0; i < buttons->rowCount(); ++i) {
            order.append(at(i, "mode").toString());
            // Checked for each row, so exactly one button is selected; a second one left on would
            // fail here.
            QCOMPARE(at(i, "selected").toBool(), i == selectedButton);
        }
        QCOMPARE(order, (QStringList{"light", "system", "dark"}));
    }

    void themeRowKeepsItsModeForAnUnknownName() {
        ThemeModeChoice choice;
        choice.setMode(QStringLiteral("dark"));
        // A rejected name must warn and leave the earlier mode alone, which is why a mode other
        // than the one under test is set first.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no theme mode"));
        choice.setMode(QStringLiteral("sepia"));
        QCOMPARE(choice.mode(), QStringLiteral("dark"));
    }

    void leadingSpanStaysText_data() {
        QTest::addColumn<QString>("lead");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("markup");
        // Both parts are escaped, so typed tags show up as text; with an empty lead no empty bold
        // pair is written.
        QTest::newRow("no lead") << "" << "a <b>peer</b> & co" << "a &lt;b&gt;peer&lt;/b&gt; &amp; co";
        QTest::newRow("bold lead") << "14:02 " << "found <x>" << "<b>14:02 </b>found &lt;x&gt;";
        QTest::newRow("line breaks stay") << "<t>" << "one\ntwo" << "<b>&lt;t&gt;</b>one<br>two";
    }
    void leadingSpanStaysText() {
        QFETCH(QString, lead);
        QFETCH(QString, text);
        QFETCH(QString, markup);
        QCOMPARE(leadingSpanMarkup(lead, text), markup);
    }

    void everyDeviceTypeNameHasItsIcon_data() {
        QTest::addColumn<QString>("deviceType");
        QTest::addColumn<IconId>("icon");
        QTest::newRow("android") << "android" << IconId::deviceAndroid;
        QTest::newRow("this device") << "thisDevice" << IconId::deviceThisDevice;
        // A name that isn't known, or an empty one, gets the icon for unknown devices, so the
        // caller has an icon name in either case.
        QTest::newRow("a kind of a newer version") << "fridge" << IconId::deviceUnknown;
        QTest::newRow("nothing") << "" << IconId::deviceUnknown;
    }
    void everyDeviceTypeNameHasItsIcon() {
        QFETCH(QString, deviceType);
        QFETCH(IconId, icon);
        QCOMPARE(IconTable().deviceTypeIcon(deviceType), iconName(icon));
    }

    void languageBadgeFontSize_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<qreal>("size");
        QTest::newRow("one letter") << "A" << 17.92;
        // Two letters get 12.8 and a single character 1.4 times that, 17.92.
        QTest::newRow("two letters") << "EN" << 12.8;
        QTest::newRow("one ideograph") << "中" << 17.92;
        // This character takes two QChars, so QString::size() is 2; the expected 17.92 means that
        // the rule counts characters, not UTF-16 units.
        QTest::newRow("one character of two UTF-16 units") << QStringLiteral("\U0001F310") << 17.92;
    }
    void languageBadgeFontSize() {
        QFETCH(QString, label);
        QFETCH(qreal, size);
        // The namespace is needed: inside the class the plain name finds this test slot, which
        // takes no arguments, and the call would not compile.
        QCOMPARE(plovaxen::languageBadgeFontSize(label), size);
    }

    void languagePickerNameWidth() {
        // Both results fit the given width less 92, never below zero: 400 - 92 = 308, while 50 -
        // 92 = -42 becomes 0.
        QCOMPARE(languagePickerLabelWidth(400), 308.0);
        QCOMPARE(languagePickerLabelWidth(50), 0.0);
    }

    void languageChoicesListEveryLanguageUnderItsOwnName() {
        LanguageChoices choices;
        // The list is read only after changed() arrives, with up to ten seconds allowed. The spy
        // has to be connected before the wait, or the signal could not be seen.
        QSignalSpy loaded(&choices, &LanguageChoices::changed);
        QVERIFY(loaded.wait(10000));
        QAbstractItemModel* languages = choices.languages();
        const auto at = [languages](int row, const QByteArray& role) {
            return testing::roleValue(languages, row, role).toString();
        };
        // The exact count has to be raised whenever a language is added.
        QCOMPARE(languages->rowCount(), 22);
        QCOMPARE(at(0, "tag"), QStringLiteral("en"));
        QCOMPARE(at(0, "badge"), QStringLiteral("EN"));
        QCOMPARE(at(0, "name"), QStringLiteral("English"));
        QCOMPARE(at(choices.indexOf(QStringLiteral("de")), "name"), QStringLiteral("Deutsch"));
        QCOMPARE(at(choices.indexOf(QStringLiteral("zh-Hant")), "tag"), QStringLiteral("zh-Hant"));
        QCOMPARE(choices.indexOf(QString()), -1);
        // Tags match as a whole: "zh-Hant" is found above, but its prefix "zh" is not and gives
        // -1, as an empty tag does.
        QCOMPARE(choices.indexOf(QStringLiteral("zh")), -1);
        QCOMPARE(choices.label(), QStringLiteral("Language"));

        // Following the system, the field shows the current language as its hint.
        QCOMPARE(choices.valueIndex(), -1);
        // valueIndex() stays -1 while nothing is chosen, yet shown() already has an entry; "en"
        // holds as long as the test runs with English as its current language.
        QCOMPARE(choices.shown()[QStringLiteral("tag")].toString(), QStringLiteral("en"));
        choices.setValue(QStringLiteral("de"));
        QCOMPARE(choices.valueIndex(), choices.indexOf(QStringLiteral("de")));
        QCOMPARE(choices.shown()[QStringLiteral("name")].toString(), QStringLiteral("Deutsch"));
    }
};

// The class with Q_OBJECT sits in a .cpp file, so the moc output has to be included after it.
PLOVAXEN_TEST(TestComponentRules)
#include "tst_component_rules.moc"
