#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <optional>

class QObject;

namespace plovaxen {

class Navigator;

// A QML type of the interface's modules by name, as the navigator opens it.
QUrl componentView(const QString& typeName);  // Plovaxen.Components
QUrl screenView(const QString& typeName);     // Plovaxen.Screens

// A yes/no question with "Cancel" (false) and a filled "OK" (true); none when dismissed, which
// callers treat as no. A destructive question (deleting, clearing, resetting) opens with the
// keyboard's focus on "Cancel", any other on "OK".
enum class Confirmation { plain, destructive };
QCoro::Task<std::optional<bool>> confirm(Navigator& navigator, QString title, QString message,
                                         Confirmation kind, QObject* owner = nullptr);

struct TextInputRequest {
    QString title;
    QString initialText;
    QString hint;  // shown while the field is empty
    bool digitsOnly = false;  // numeric keyboard; anything but 0-9 is dropped, pasted text too
    bool multiline = false;   // 1 to 10 lines, Enter starts a line; else Enter submits
};

// One text field with "Cancel" (none) and a filled "OK": the field's text trimmed of blanks at
// both ends, possibly empty.
QCoro::Task<std::optional<QString>> askText(Navigator& navigator, TextInputRequest request, QObject* owner = nullptr);

// A confirmation in a bottom sheet: the title, the message and one full-width filled button
// (in the error colours when `destructive`). True when that button is pressed; a tap beside the
// card, back or Escape give false.
struct ConfirmSheetRequest {
    QString title;
    QString message;
    QString confirmLabel;
    bool destructive = false;
};

QCoro::Task<bool> confirmInSheet(Navigator& navigator, ConfirmSheetRequest request, QObject* owner = nullptr);

}  // namespace plovaxen
