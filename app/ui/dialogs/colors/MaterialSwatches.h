#pragma once

#include <QColor>
#include <QList>
#include <QString>

namespace plovaxen {

// A swatch of the colours dialog's palette: its name and its shades, lightest first; the main
// shade is the one the swatch shows.
struct ColorSwatch {
    QString name;
    QList<QRgb> shades;
    int mainShade = 0;
    QRgb main() const { return shades.at(mainShade); }
};

// The 19 Material colours (shades 50 to 900), then black and white.
const QList<ColorSwatch>& materialSwatches();

}  // namespace plovaxen
