#pragma once

#include "TaskOutcome.h"

#include "i18n/TranslationRegistry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace plovaxen::testing {

// A translation registry of the test's own in which every language carries the English texts,
// so that a test switches to Arabic or Japanese whatever translations the build has.
class TestLanguages {
public:
    TestLanguages() {
        QFile english(QStringLiteral(":/i18n/en.json"));
        if (!english.open(QIODevice::ReadOnly)) qFatal("The compiled-in English texts are missing");
        const QByteArray texts = english.readAll();
        for (const AppLocale locale : kAppLocales) {
            QFile file(textFilePath(dir_.path(), locale));
            if (!file.open(QIODevice::WriteOnly) || file.write(texts) != texts.size())
                qFatal("Cannot write %s", qPrintable(file.fileName()));
        }
        TranslationRegistry::Options options;
        options.textDirectory = dir_.path();
        options.systemLanguages = [] { return QStringList{QStringLiteral("en")}; };
        registry_ = std::make_unique<TranslationRegistry>(std::move(options));
    }

    TranslationRegistry& registry() { return *registry_; }

    // Makes `locale` current, as the language setting does.
    void switchTo(AppLocale locale) {
        const auto outcome = finishTask(registry_->changeLocale(locale, false));
        QVERIFY2(outcome.done && !outcome.error, qPrintable(outcome.errorText()));
    }

private:
    QTemporaryDir dir_;
    std::unique_ptr<TranslationRegistry> registry_;
};

}  // namespace plovaxen::testing
