#pragma once

#include "ui/window/TrayBackend.h"

#include <stdexcept>

namespace plovaxen::testing {

// A tray that shows nothing: it keeps what it was given and plays the user's clicks.
class FakeTrayBackend final : public TrayBackend {
public:
    bool available = true;
    bool failing = false;
    bool shown = false;
    int shows = 0;
    QString tooltip;
    QList<TrayMenuItem> menu;

    bool isAvailable() const override { return available; }
    void show(const QIcon&, const QString& text, const QList<TrayMenuItem>& items) override {
        if (failing) throw std::runtime_error("the tray host went away");
        shown = true;
        ++shows;
        tooltip = text;
        menu = items;
    }
    void remove() override { shown = false; }

    void click() { Q_EMIT iconClicked(); }
    void choose(const QString& key) { Q_EMIT menuItemChosen(key); }
};

}  // namespace plovaxen::testing
