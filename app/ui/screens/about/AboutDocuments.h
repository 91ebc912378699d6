#pragma once

#include "ui/bridge/NotifierBindings.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace plovaxen {

inline const QString kLicensesResource = QStringLiteral(":/about/licenses.json");
inline const QString kPrivacyPolicyResource = QStringLiteral(":/about/privacy-policy.md");
inline const QString kTermsOfUseResource = QStringLiteral(":/about/terms-of-use.md");

// A library or font the program contains, with its licence text.
struct LicenseEntry {
    QString name;
    QString package;
    QString text;
};

// The licences gathered when the program was built; throws std::runtime_error naming the file
// when it cannot be read.
QList<LicenseEntry> readLicenses(const QString& path);
// A shipped document's Markdown text; throws like readLicenses.
QString readDocument(const QString& path);

// The page of the licences: one entry per component, its licence text shown when opened.
class LicensesViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the about page")

    Q_PROPERTY(QString title READ title NOTIFY textsChanged)
    // {name, package, text} per component.
    Q_PROPERTY(QVariantList entries READ entries CONSTANT)

public:
    explicit LicensesViewModel(QList<LicenseEntry> entries, QObject* parent = nullptr);

    QString title() const;
    QVariantList entries() const;

Q_SIGNALS:
    void textsChanged();

private:
    QList<LicenseEntry> entries_;
    NotifierBindings bindings_;
};

// A short document of the program (privacy policy, terms of use), shown as formatted text.
class DocumentViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the about page")

    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString markdown READ markdown CONSTANT)

public:
    // A heading line that opens the text is left out: the page's bar shows the title.
    DocumentViewModel(QString title, QString markdown, QObject* parent = nullptr);

    QString title() const { return title_; }
    QString markdown() const { return markdown_; }

private:
    QString title_;
    QString markdown_;
};

}  // namespace plovaxen
