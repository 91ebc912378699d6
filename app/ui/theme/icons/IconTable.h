#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace plovaxen {

// How QML draws one icon of the table: a glyph of an icon font (family and text), or a drawn
// one-colour picture tinted by the image provider "icon".
class IconDrawing {
    Q_GADGET
    QML_VALUE_TYPE(iconDrawing)
    Q_PROPERTY(bool valid MEMBER valid CONSTANT)
    Q_PROPERTY(bool isGlyph MEMBER isGlyph CONSTANT)
    Q_PROPERTY(QString fontFamily MEMBER fontFamily CONSTANT)
    Q_PROPERTY(QString text MEMBER text CONSTANT)
    // For a drawn picture: "image://icon/<file>" plus the colour, see tintedSource().
    Q_PROPERTY(QString pictureName MEMBER pictureName CONSTANT)
    // Points along the reading direction: turned round in right-to-left layouts.
    Q_PROPERTY(bool mirroredInRtl MEMBER mirroredInRtl CONSTANT)

public:
    bool valid = false;
    bool isGlyph = false;
    QString fontFamily;
    QString text;
    QString pictureName;
    bool mirroredInRtl = false;
};

// The icon table as QML reads it: the singleton `Icons`. Icon.qml asks it by the IconId name.
class IconTable : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Icons)
    QML_SINGLETON

public:
    using QObject::QObject;

    // The icon of the IconId named `name` ("tabMediaSelected"); not valid for an unknown name,
    // which is logged as a warning (a view names an icon the table does not have).
    Q_INVOKABLE plovaxen::IconDrawing drawing(const QString& name) const;

    // The image source of a drawn picture in `color`.
    Q_INVOKABLE QUrl tintedSource(const QString& pictureName, const QColor& color) const;

    // The icon name of a kind of device, named as records name it ("android", "thisDevice");
    // a kind this version does not know shows as unknown.
    Q_INVOKABLE QString deviceTypeIcon(const QString& deviceType) const;

    // The application icon's picture for a screen of this pixel ratio (AppIconImage.qml).
    Q_INVOKABLE QUrl applicationIconSource(qreal devicePixelRatio) const;
};

}  // namespace plovaxen
