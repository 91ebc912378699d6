#pragma once

#include <QObject>

#include <functional>

namespace plovaxen {

// A request that the whole application quit, as a Quit event to the application object: what
// Qt's session management makes of the desktop session manager's "die" (the session ends), and
// what QCoreApplication::quit() sends. Left to Qt, it ends the event loop at once, so the window
// is not closed the application's way and the peers are never told that this instance leaves.
// Installed on the application object, this filter hands the request to `quit` (which ends the
// application as the user's quit does) and lets the event go no further.
class QuitRequestFilter final : public QObject {
    Q_OBJECT

public:
    explicit QuitRequestFilter(std::function<void()> quit, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> quit_;
};

}  // namespace plovaxen
