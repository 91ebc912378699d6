#pragma once

#include "core/records/MediaHistoryEnums.h"
#include "ui/bridge/NotifierBindings.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace plovaxen {

class TranslationTable;

// How a command's result reads: "Performed", "Ignored" or "Failed" in the current language.
QString historyResultText(MediaHistoryResult result, const TranslationTable& texts);

// Its colour: green when performed, orange when ignored, the theme's error colour when it failed.
QColor historyResultColor(MediaHistoryResult result, const QColor& errorColor);

// The result's colour as the chip's pill shows it behind the text: faint, a little stronger on a
// dark theme so that it still stands out.
QColor historyResultFill(MediaHistoryResult result, const QColor& errorColor, bool dark);

// What ResultChip.qml shows for one result, named as the history stores it ("performed",
// "ignored", "failed"); the theme's side comes in through `dark` and `errorColor`. The text
// follows the language.
class ResultChipLook : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString result READ result WRITE setResult NOTIFY changed)
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY changed)
    Q_PROPERTY(QColor errorColor READ errorColor WRITE setErrorColor NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(QColor color READ color NOTIFY changed)
    Q_PROPERTY(QColor fillColor READ fillColor NOTIFY changed)

public:
    explicit ResultChipLook(QObject* parent = nullptr);

    QString result() const { return result_; }
    // A name that is no result is logged as a warning and shows nothing.
    void setResult(const QString& result);
    bool dark() const { return dark_; }
    void setDark(bool dark);
    QColor errorColor() const { return errorColor_; }
    void setErrorColor(const QColor& color);

    QString text() const;
    QColor color() const;
    QColor fillColor() const;

Q_SIGNALS:
    void changed();

private:
    QString result_;
    std::optional<MediaHistoryResult> value_;
    bool dark_ = false;
    QColor errorColor_;
    NotifierBindings bindings_;
};

}  // namespace plovaxen
