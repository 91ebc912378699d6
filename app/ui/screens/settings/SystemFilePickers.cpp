#include "ui/screens/settings/SystemFilePickers.h"

#include <QFileDialog>
#include <QStandardPaths>

namespace plovaxen {

QCoro::Task<std::optional<QString>> pickFolder() {
    const QString folder = QFileDialog::getExistingDirectory(nullptr);
    co_return folder.isEmpty() ? std::nullopt : std::optional(folder);
}

QCoro::Task<std::optional<QString>> pickSaveFile(QString suggestedName) {
    const QString start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + u'/' + suggestedName;
    const QString path = QFileDialog::getSaveFileName(nullptr, QString(), start);
    co_return path.isEmpty() ? std::nullopt : std::optional(path);
}

}  // namespace plovaxen
