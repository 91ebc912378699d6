/*
 * Checks how language tags turn into locales and back, with three degrees of strictness. The exact
 * lookup knows only the tags the application itself writes and otherwise returns nothing; the
 * tolerant parser accepts regions and scripts and falls back to English; the system picker walks a
 * list and takes the first entry it supports. The cases share no state and call plain functions,
 * so they can run in any order.
 */
#include "MetaTypes.h"
#include "TestMain.h"
#include "i18n/AppLocale.h"

#include <QTest>

using namespace plovaxen;

class TestAppLocale : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tagsRoundTripInOrder() {
        QStringList tags;
        for (AppLocale locale : kAppLocales) {
            tags << localeTag(locale);
            QCOMPARE(appLocaleFromLanguageTag(localeTag(locale)), locale);
        }
        // The joined list pins both the set of languages and the order of kAppLocales, so adding
        // or moving a locale has to be matched here.
        QCOMPARE(tags.join(u','), QStringLiteral("en,ar,cs,de,el,es,fi,fr,id,it,ja,ko,nl,pl,pt,ro,"
                                                 "ru,sv,tr,uk,zh-Hans,zh-Hant"));
        // The badge keeps only the language part: zh-Hant gives ZH, without its script.
        QCOMPARE(languageBadgeCode(AppLocale::zhHant), QStringLiteral("ZH"));
        QCOMPARE(languageBadgeCode(AppLocale::de), QStringLiteral("DE"));
        QCOMPARE(appLocaleName(AppLocale::zhHans), QStringLiteral("zhHans"));
    }

    void exactTagMatchRefusesNearMisses() {
        // Each entry is one step away from a real tag: a missing script, a wrong case, an added
        // region, an underscore, nothing at all, or a leading blank.
        for (const QString tag : {"zh", "EN", "de-DE", "zh-hans", "zh_Hant", "", " en"}) {
            QVERIFY2(!appLocaleFromLanguageTag(tag).has_value(), qPrintable(tag));
        }
    }

    void parseLocaleTag_data() {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<AppLocale>("expected");
        QTest::newRow("language") << "de" << AppLocale::de;
        QTest::newRow("language-region") << "de-AT" << AppLocale::de;
        QTest::newRow("underscore") << "pt_BR" << AppLocale::pt;
        QTest::newRow("numeric region") << "es-419" << AppLocale::es;
        QTest::newRow("foreign script") << "ru-Latn" << AppLocale::ru;
        QTest::newRow("zh-Hant") << "zh-Hant" << AppLocale::zhHant;
        QTest::newRow("zh-Hans") << "zh-Hans" << AppLocale::zhHans;
        // Without a script the region decides for Chinese: TW, HK and MO give the traditional
        // form, while CN, SG and no region give the simplified one. A script in the tag overrides
        // this, so zh-Hans-TW stays simplified.
        QTest::newRow("zh alone") << "zh" << AppLocale::zhHans;
        QTest::newRow("zh-CN") << "zh-CN" << AppLocale::zhHans;
        QTest::newRow("zh-SG") << "zh-SG" << AppLocale::zhHans;
        QTest::newRow("zh-TW") << "zh-TW" << AppLocale::zhHant;
        QTest::newRow("zh_HK") << "zh_HK" << AppLocale::zhHant;
        QTest::newRow("zh-MO") << "zh-MO" << AppLocale::zhHant;
        QTest::newRow("script beats region") << "zh-Hans-TW" << AppLocale::zhHans;
        QTest::newRow("Hant with mainland region") << "zh-Hant-CN" << AppLocale::zhHant;
        // The script may be in lower case, but the language and the region may not: DE and de-at
        // below both end in English.
        QTest::newRow("lower-case script") << "zh-hant" << AppLocale::zhHant;
        QTest::newRow("unknown language") << "xx" << AppLocale::en;
        QTest::newRow("empty") << "" << AppLocale::en;
        QTest::newRow("upper-case language") << "DE" << AppLocale::en;
        QTest::newRow("lower-case region") << "de-at" << AppLocale::en;
        // A further part after the region makes the whole tag unreadable, so the result is English
        // even though it starts with de.
        QTest::newRow("variant") << "de-DE-1996" << AppLocale::en;
        QTest::newRow("bracketed language") << "[de]-DE" << AppLocale::en;
        QTest::newRow("English") << "en-GB" << AppLocale::en;
    }

    void parseLocaleTag() {
        QFETCH(QString, tag);
        QFETCH(AppLocale, expected);
        // The namespace is needed: the slot has the same name and would hide the free function.
        QCOMPARE(plovaxen::parseLocaleTag(tag), expected);
    }

    void pickSystemLocale_data() {
        QTest::addColumn<QStringList>("languages");
        QTest::addColumn<AppLocale>("expected");
        QTest::newRow("skips unsupported") << QStringList{"xx-YY", "fr-FR"} << AppLocale::fr;
        // English counts as a match and not as a fallback, so fr is never reached. An unsupported
        // entry such as xx-YY is passed over instead, which means the picker must tell the two
        // apart.
        QTest::newRow("English ends the search") << QStringList{"en-GB", "fr"} << AppLocale::en;
        // Hebrew is not among the supported languages, so the list runs out and English remains;
        // with de-DE behind it, German is chosen.
        QTest::newRow("Hebrew by old code") << QStringList{"iw"} << AppLocale::en;
        QTest::newRow("Hebrew then German") << QStringList{"he-IL", "de-DE"} << AppLocale::de;
        // Old codes are translated before the lookup: in stands for Indonesian and mo for
        // Romanian.
        QTest::newRow("Indonesian by old code") << QStringList{"in-ID"} << AppLocale::id;
        QTest::newRow("Moldovan is Romanian") << QStringList{"mo"} << AppLocale::ro;
        QTest::newRow("empty list") << QStringList{} << AppLocale::en;
        QTest::newRow("Taiwan") << QStringList{"zh-Hant-TW"} << AppLocale::zhHant;
        // The encoding after the dot is cut off first, which leaves zh_TW and so the traditional
        // form.
        QTest::newRow("POSIX form") << QStringList{"zh_TW.UTF-8"} << AppLocale::zhHant;
        QTest::newRow("extension dropped") << QStringList{"sv-SE-u-nu-latn"} << AppLocale::sv;
        // C is skipped like an unsupported language. Taking it for English would hide the Korean
        // entry behind it.
        QTest::newRow("C locale") << QStringList{"C", "ko-KR"} << AppLocale::ko;
    }

    void pickSystemLocale() {
        QFETCH(QStringList, languages);
        QFETCH(AppLocale, expected);
        QCOMPARE(plovaxen::pickSystemLocale(languages), expected);
    }

    void platformLocaleCarriesScript() {
        // Both Chinese locales share one language in QLocale, so only the script keeps them apart.
        QCOMPARE(platformLocale(AppLocale::zhHant).script(), QLocale::TraditionalHanScript);
        QCOMPARE(platformLocale(AppLocale::zhHans).script(), QLocale::SimplifiedHanScript);
        QCOMPARE(platformLocale(AppLocale::de).language(), QLocale::German);
    }
};

PLOVAXEN_TEST(TestAppLocale)
#include "tst_app_locale.moc"
