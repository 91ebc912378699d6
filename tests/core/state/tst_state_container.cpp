/*
 * Tests state notifiers, values computed from them, and the container that creates and keeps both.
 * A provider is a struct with a Value type and a static create function; reading it from a
 * container makes the value on first use and returns that same value later. The small providers
 * here each stand for one case: plain state, a view of other state, a value that must be supplied,
 * a counted creation and a cycle. The tests then follow changes from set() to listeners, and check
 * when subscriptions end and when injecting or wiring comes too late.
 */
#include "TestMain.h"
#include "core/state/AppContainer.h"
#include "core/state/Computed.h"
#include "core/state/Notifier.h"

#include <QtTest>

using namespace plovaxen;

namespace {

// The defaults serve as expected values in the tests: a change of port is seen as going from 41286
// to the new one.
struct Settings {
    QString theme = "system";
    int port = 41286;
    // Compares the members one by one, so a freshly built Settings with the same theme and port
    // counts as the same state and is not announced.
    bool operator==(const Settings&) const = default;
};

struct SettingsProvider {
    using Value = ValueNotifier<Settings>;
    static std::shared_ptr<Value> create(AppContainer&) { return std::make_shared<Value>(); }
};

struct PortTextProvider {
    using Value = Computed<QString>;
    static std::shared_ptr<Value> create(AppContainer& c) {
        // The function captures the container by reference and reads it again whenever it runs, so
        // the container must outlive this value. Reading the settings through the watcher is what
        // makes the text follow the port.
        return std::make_shared<Value>([&c](Watcher& w) {
            return QString::number(w.watch(c.read<SettingsProvider>()).port);
        });
    }
};

struct InjectedOnly {
    using Value = QString;
    // Nothing can be made here: without an injected value, reading this provider ends in a
    // ProviderError with this text.
    static std::shared_ptr<Value> create(AppContainer&) { return requireInjection<Value>("injectedOnly not initialized"); }
};

struct CountingProvider {
    using Value = int;
    // Shared by all containers in the process, so a test has to reset it before counting. The
    // count is also the value made, so a second creation would read as 2.
    static inline int made = 0;
    static std::shared_ptr<Value> create(AppContainer&) { return std::make_shared<int>(++made); }
};

struct SelfDependent {
    using Value = int;
    // Reads itself while it is still being made, the shortest possible cycle.
    static std::shared_ptr<Value> create(AppContainer& c) { return std::make_shared<int>(c.read<SelfDependent>()); }
};

}  // namespace

class TestStateContainer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void equalStateTellsNobody() {
        ValueNotifier<Settings> notifier;
        QList<QPair<int, int>> told;
        auto sub = notifier.listen([&](const Settings& prev, const Settings& next) { told.append({prev.port, next.port}); });
        notifier.set(Settings{});
        QVERIFY(told.isEmpty());
        // Only this second set differs from the default state, so exactly one pair is told, with
        // the previous port first.
        notifier.set(Settings{"system", 8080});
        QCOMPARE(told, (QList<QPair<int, int>>{{41286, 8080}}));
        QCOMPARE(notifier.state().port, 8080);
    }

    void selectorFiresOnlyForItsPart() {
        ValueNotifier<Settings> notifier;
        QStringList themes;
        auto sub = notifier.select([](const Settings& s) { return s.theme; },
                                   [&](const QString& prev, const QString& next) { themes << prev + ">" + next; });
        // Changes the port alone. The selected theme stays "system", so the listener must not be
        // called.
        notifier.set(Settings{"system", 1});
        notifier.set(Settings{"dark", 1});
        QCOMPARE(themes, QStringList{"system>dark"});
    }

    void subscriptionEndsAndMayEndWhileTold() {
        ValueNotifier<int> notifier;
        int first = 0, second = 0;
        // Declared before the first listener, which captures it by reference, but filled only
        // after that listener is registered. The listener that ends the other is thus told first,
        // and the second count must stay 0.
        Subscription b;
        auto a = notifier.listen([&](int, int) {
            ++first;
            b.reset();  // unsubscribing another listener in the middle of telling
        });
        b = notifier.listen([&](int, int) { ++second; });
        notifier.set(1);
        QCOMPARE(first, 1);
        QCOMPARE(second, 0);
        a.reset();
        notifier.set(2);
        QCOMPARE(first, 1);
    }

    // A subscription may end after its notifier is gone; ending it still releases the listener
    // and whatever the listener holds.
    void subscriptionOutlivingNotifierIsHarmless() {
        const auto held = std::make_shared<int>(0);
        const std::weak_ptr<int> watch = held;
        Subscription sub;
        {
            ValueNotifier<int> notifier;
            // The listener holds its own copy of the pointer, so two owners exist until the
            // subscription ends. The count of 1 checked below shows that the listener was
            // released.
            sub = notifier.listen([held](int, int next) { *held = next; });
            notifier.set(7);
        }
        QCOMPARE(*watch.lock(), 7);
        // The notifier is destroyed by now, yet the subscription still counts as active until it
        // is reset.
        QVERIFY(bool(sub));
        sub.reset();
        QVERIFY(!sub);
        QCOMPARE(watch.use_count(), 1);  // only `held` is left
        sub.reset();                     // a second end does nothing
        QVERIFY(!sub);
    }

    void providersAreMadeOnceAndViewsRecompute() {
        AppContainer container;
        CountingProvider::made = 0;
        QCOMPARE(container.read<CountingProvider>(), 1);
        // The second read must return the stored value; making a new one would give 2.
        QCOMPARE(container.read<CountingProvider>(), 1);

        auto& view = container.read<PortTextProvider>();
        QCOMPARE(view.state(), QString("41286"));
        QStringList seen;
        auto sub = view.listen([&](const QString&, const QString& next) { seen << next; });
        // The view is computed from the port only, so its text stays "41286" and its listener
        // hears nothing. The next change gives "8080", the only entry in seen.
        container.read<SettingsProvider>().set(Settings{"dark", 41286});  // port unchanged
        container.read<SettingsProvider>().set(Settings{"dark", 8080});
        QCOMPARE(view.state(), QString("8080"));
        QCOMPARE(seen, QStringList{"8080"});
    }

    void injectionAndMissingInjection() {
        AppContainer container;
        try {
            container.read<InjectedOnly>();
            QFAIL("reading an un-injected provider must fail");
        } catch (const ProviderError& e) {
            QCOMPARE(QString(e.what()), QString("injectedOnly not initialized"));
        }
        // A second container keeps the injected case apart from the failed read above.
        AppContainer injected;
        injected.inject<InjectedOnly>(std::make_shared<QString>("value"));
        QCOMPARE(injected.read<InjectedOnly>(), QString("value"));
        // A provider that already has a value refuses another one instead of replacing it.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, injected.inject<InjectedOnly>(std::make_shared<QString>("again")));
    }

    // A provider whose value joins several layers is made by the create function wired in from
    // above, on first read like any other.
    void wiredProvidersAreMadeByTheirWiring() {
        AppContainer wired;
        int made = 0;
        // Takes the place of the provider's own create function, which would throw here. It
        // receives the container and can read other providers from it.
        wired.wire<InjectedOnly>([&made](AppContainer& c) {
            ++made;
            return std::make_shared<QString>(QString::number(c.read<SettingsProvider>().state().port));
        });
        // Wiring alone makes nothing; the first read runs the function and the second returns the
        // stored value.
        QCOMPARE(made, 0);
        QCOMPARE(wired.read<InjectedOnly>(), QString("41286"));
        QCOMPARE(wired.read<InjectedOnly>(), QString("41286"));
        QCOMPARE(made, 1);
        // By now the value has been made and handed out, so wiring it again must throw.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, wired.wire<InjectedOnly>([](AppContainer&) {
            return std::make_shared<QString>("late");
        }));
    }

    void cyclesAreReported() {
        AppContainer container;
        // Without detection, the nested read would start another creation each time and never
        // return.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, container.read<SelfDependent>());
    }
};

PLOVAXEN_TEST(TestStateContainer)
#include "tst_state_container.moc"
