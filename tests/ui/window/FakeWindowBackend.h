/*
 * Stands in for the real window by keeping its state in plain fields that a test can set
 * beforehand and read afterwards. Operations pass through record(), which either throws or logs
 * the call and applies its change. The user's actions bypass that log: they alter the state and
 * emit the signal, so `calls` holds just what the code under test asked for.
 */
#pragma once

#include "ui/window/WindowBackend.h"

#include <QSet>
#include <QStringList>

#include <stdexcept>

namespace plovaxen::testing {

// A window that only records: every operation lands in `calls` ("hide", "move 10,20",
// "resize 820x680", "center"…) and throws when its name is in `failing`. The user's moves,
// resizes and close requests are played with the user… functions.
class FakeWindowBackend final : public WindowBackend {
public:
    bool visible = false;
    bool minimized = false;
    bool focused = false;
    bool placeable = true;
    QPoint framePosition{10, 10};
    QSize clientSize{500, 600};
    QSize minimumSize;
    // Empty until setDarkFrame is called, which tells "never set" from "set to light".
    std::optional<bool> darkFrame;
    bool preventClose = false;
    QList<DisplayArea> screens{{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)}};
    // The host's answer to "isAppWindowOnTop"; none: the host cannot tell (the call throws).
    std::optional<bool> onTop = false;

    // Holds the short names, not the logged text: "move", "resize", "minimum", "brightness" for
    // dark and light, "preventClose" for both of its calls. Operations without a separate name use
    // their logged text, such as "hide".
    QSet<QString> failing;
    QStringList calls;

    bool isVisible() const override { return visible; }
    bool isMinimized() const override { return minimized; }
    bool isFocused() const override { return focused; }

    void show() override {
        record("show", [this] { visible = true; });
    }
    void hide() override {
        record("hide", [this] { visible = false; });
    }
    // A minimised window still counts as visible, so isVisible() alone does not tell whether the
    // user can see it.
    void minimize() override {
        record("minimize", [this] {
            minimized = true;
            visible = true;
        });
    }
    void restore() override {
        record("restore", [this] { minimized = false; });
    }
    void activate() override {
        record("activate", [this] { focused = true; });
    }
    bool canPlace() const override { return placeable; }
    QPoint position() const override { return framePosition; }
    QSize size() const override { return clientSize; }
    void move(QPoint to) override {
        record(
            QStringLiteral("move %1,%2").arg(to.x()).arg(to.y()), [&] { framePosition = to; }, "move");
    }
    void resize(QSize to) override {
        record(
            QStringLiteral("resize %1x%2").arg(to.width()).arg(to.height()), [&] { clientSize = to; }, "resize");
    }
    void setMinimumSize(QSize to) override {
        record(
            QStringLiteral("minimum %1x%2").arg(to.width()).arg(to.height()), [&] { minimumSize = to; }, "minimum");
    }
    void setDarkFrame(bool dark) override {
        record(
            dark ? "dark" : "light", [&] { darkFrame = dark; }, "brightness");
    }
    void setPreventClose(bool on) override {
        record(
            on ? "prevent close" : "allow close", [&] { preventClose = on; }, "preventClose");
    }
    // Leaves the fields as they were, so a test can still read the window's last state.
    void destroy() override {
        record("destroy", [] {});
    }
    QList<DisplayArea> displays() const override { return screens; }
    // A coroutine, so a failure set for "center" reaches the caller when it awaits the task, not
    // at the call itself.
    QCoro::Task<> centerWindow() override {
        record("center", [] {});
        co_return;
    }
    QCoro::Task<bool> isAppWindowOnTop() override {
        if (!onTop) throw std::runtime_error("isAppWindowOnTop is not implemented here");
        co_return *onTop;
    }

    // The position is changed before the signal, so a slot that reads position() gets the new one.
    void userMoves(QPoint to) {
        framePosition = to;
        Q_EMIT moved();
    }
    void userResizes(QSize to) {
        clientSize = to;
        Q_EMIT resized();
    }
    // Changes nothing itself; whether the window then hides or goes is up to whoever listens.
    void userCloses() { Q_EMIT closeRequested(); }

private:
    template <class Change>
    void record(const QString& call, Change change, const QString& name = {}) {
        const QString key = name.isEmpty() ? call : name;
        // Thrown before the call is logged or applied, so a failed operation leaves neither a
        // trace in `calls` nor a changed field.
        if (failing.contains(key)) throw std::runtime_error(key.toStdString() + " failed");
        calls << call;
        change();
    }
};

}  // namespace plovaxen::testing
