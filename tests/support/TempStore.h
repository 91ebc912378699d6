#pragma once

#include "core/persistence/PersistenceLoader.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace plovaxen::testing {

// A private data folder with helpers to seed and inspect shared_preferences.json.
class TempStore {
public:
    QString directory() const { return dir_.path(); }
    QString filePath() const { return dir_.filePath(QStringLiteral("shared_preferences.json")); }

    void writeRaw(const QByteArray& bytes) const {
        QFile file(filePath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    QByteArray readRaw() const {
        QFile file(filePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Options of loadPersistence over this folder, with a fast, counted key generator and a
    // fixed computer name.
    PersistenceLoadOptions options(const QString& computerName = QStringLiteral("studio-pc")) {
        PersistenceLoadOptions options;
        options.directory = directory();
        options.computerName = computerName;
        options.generateSecurityContext = [this]() -> QCoro::Task<StoredSecurityContext> {
            ++generated;
            const QString n = QString::number(generated);
            co_return StoredSecurityContext{"key" + n, "cert" + n, QString(40, QLatin1Char('a' + generated % 6))};
        };
        return options;
    }

    std::shared_ptr<PersistenceService> load(const QString& computerName = QStringLiteral("studio-pc")) {
        return QCoro::waitFor(loadPersistence(options(computerName)));
    }

    // Every later write fails, for root too: a folder stands where the temporary file must go.
    void breakWrites() const { QVERIFY(QDir().mkpath(filePath() + QStringLiteral(".tmp"))); }
    void mendWrites() const { QVERIFY(QDir().rmdir(filePath() + QStringLiteral(".tmp"))); }

    int generated = 0;

private:
    QTemporaryDir dir_;
};

}  // namespace plovaxen::testing
