/*
 * Builds the addresses of QML views from type names and turns three small dialogs into questions a
 * coroutine can await. Each question packs its texts into a property map, opens its view through
 * the navigator and suspends until the route yields an answer. A route that ends without a value
 * is passed on as an empty optional by confirm and askText, while confirmInSheet folds it into
 * false.
 */
#include "ui/navigation/SharedDialogs.h"

#include "ui/navigation/Navigator.h"

namespace plovaxen {

// The name goes into the path verbatim, so it must match the QML file's name including case and
// without the ending: "ConfirmDialog" gives ".../Components/ConfirmDialog.qml".
QUrl componentView(const QString& typeName) {
    return QUrl(QStringLiteral("qrc:/qt/qml/Plovaxen/Components/%1.qml").arg(typeName));
}

QUrl screenView(const QString& typeName) {
    return QUrl(QStringLiteral("qrc:/qt/qml/Plovaxen/Screens/%1.qml").arg(typeName));
}

QCoro::Task<std::optional<bool>> confirm(Navigator& navigator, QString title, QString message, Confirmation kind,
                                         QObject* owner) {
    // Named, never temporaries of the co_await expression: g++ 12 destroys those twice.
    const QVariantMap properties{
        {"title", title}, {"message", message}, {"destructive", kind == Confirmation::destructive}};
    RouteResult route = navigator.openDialog(componentView(QStringLiteral("ConfirmDialog")), properties, owner);
    const std::optional<QVariant> answer = co_await route;
    // Kept apart from false, so that a caller can still tell a dismissal from "Cancel".
    if (!answer) co_return std::nullopt;
    co_return answer->toBool();
}

QCoro::Task<std::optional<QString>> askText(Navigator& navigator, TextInputRequest request, QObject* owner) {
    const QVariantMap properties{{"title", request.title},
                                 {"initialText", request.initialText},
                                 {"hint", request.hint},
                                 {"digitsOnly", request.digitsOnly},
                                 {"multiline", request.multiline}};
    RouteResult route = navigator.openDialog(componentView(QStringLiteral("TextInputDialog")), properties, owner);
    const std::optional<QVariant> answer = co_await route;
    // An empty string is a real answer here; only the empty optional means there was none.
    if (!answer) co_return std::nullopt;
    co_return answer->toString();
}

QCoro::Task<bool> confirmInSheet(Navigator& navigator, ConfirmSheetRequest request, QObject* owner) {
    const QVariantMap properties{{"title", request.title},
                                 {"message", request.message},
                                 {"confirmLabel", request.confirmLabel},
                                 {"destructive", request.destructive}};
    RouteResult route = navigator.openSheet(componentView(QStringLiteral("ConfirmSheet")), properties, owner);
    const std::optional<QVariant> answer = co_await route;
    // The test of the optional has to come first, since an empty one must not be dereferenced.
    co_return answer && answer->toBool();
}

}  // namespace plovaxen
