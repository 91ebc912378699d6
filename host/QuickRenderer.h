#pragma once

#include <QByteArray>

namespace plovaxen {

// Whether the window draws with Qt Quick's software renderer: yes unless the user chose a scene
// graph backend or graphics API (QT_QUICK_BACKEND, QSG_RHI_BACKEND). The interface is flat
// (no shaders or layer effects), so drawing on the CPU looks the same, while a GPU driver stack
// would more than double the memory of a program that mostly waits in the tray.
bool usesSoftwareRenderer(const QByteArray& quickBackend, const QByteArray& rhiBackend);

// Applies the rule above before the first window exists.
void chooseQuickRenderer();

}  // namespace plovaxen
