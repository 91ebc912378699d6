// A window with a text field and a button, for the tests that ask the accessibility bus where
// the keyboard focus is:
//
//     text_focus_window text|button
//
// The named one takes the keyboard focus. Prints "ready <window id>" once it has it, then "key
// <key>" for every key press that reaches the window and "text <contents>" whenever the field's
// text changes. Run it with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 so that it publishes its tree.
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace {

QTextStream& out() {
    static QTextStream stream(stdout);
    return stream;
}

void say(const QString& line) { out() << line << Qt::endl; }

class KeyLog : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && watched == QApplication::focusWidget())
            say(QStringLiteral("key ") + QKeySequence(static_cast<QKeyEvent*>(event)->key()).toString());
        return false;
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool textFocus = app.arguments().value(1) != QLatin1String("button");

    QWidget window;
    window.setWindowTitle(QStringLiteral("Player"));
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit(&window);
    field->setAccessibleName(QStringLiteral("Search"));
    auto* button = new QPushButton(QStringLiteral("Play"), &window);
    layout->addWidget(field);
    layout->addWidget(button);
    QObject::connect(field, &QLineEdit::textChanged, [](const QString& text) { say(QStringLiteral("text ") + text); });
    KeyLog keys;
    app.installEventFilter(&keys);

    QWidget* target = textFocus ? static_cast<QWidget*>(field) : button;
    window.show();
    window.activateWindow();
    target->setFocus();
    QTimer waiting;
    QObject::connect(&waiting, &QTimer::timeout, [&] {
        if (QApplication::focusWidget() != target) {
            window.activateWindow();
            target->setFocus();
            return;
        }
        waiting.stop();
        say(QStringLiteral("ready %1").arg(window.winId()));
    });
    waiting.start(50);
    return app.exec();
}
