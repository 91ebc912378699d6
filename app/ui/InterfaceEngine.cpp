#include "ui/InterfaceEngine.h"

#include "ui/theme/ShadowImageProvider.h"
#include "ui/theme/icons/IconImageProvider.h"

#include <QQmlEngine>
#include <QQuickStyle>

// Generated with the two modules: they register the C++ types each module declares.
void qml_register_types_Plovaxen_Components();
void qml_register_types_Plovaxen_Screens();

namespace plovaxen {

void setUpInterfaceEngine(QQmlEngine& engine) {
    // Our components draw themselves; the few stock controls below them (scroll bars, the
    // templates' behaviour) take the plain style, never the older Material design.
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    qml_register_types_Plovaxen_Components();
    qml_register_types_Plovaxen_Screens();
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.addImageProvider(QStringLiteral("icon"), new IconImageProvider);
    engine.addImageProvider(QStringLiteral("shadow"), new ShadowImageProvider);
}

}  // namespace plovaxen
