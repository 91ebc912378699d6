/*
 * Checks how view-models learn of state changes, how failing user actions are reported and how
 * list models turn a new list into row changes. The tests change a notifier, the language or a
 * list and then count the signals on spies, so an extra signal fails as a missing one does. Device
 * and State are small records made for this, and Model binds its signals to a notifier and a
 * translation registry.
 */
#include "TestLanguages.h"
#include "TestMain.h"

#include "core/logging/Log.h"
#include "core/state/Notifier.h"
#include "ui/bridge/CurrentTexts.h"
#include "ui/bridge/GuardedIntent.h"
#include "ui/bridge/NotifierBindings.h"
#include "ui/bridge/RecordListModel.h"
#include "ui/toasts/SnackbarNotifier.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

#include <stdexcept>

using namespace plovaxen;
using namespace plovaxen::testing;

namespace {

// Equality covers both fields, while the list model is given `id` as the key: a renamed device is
// the same row with different contents.
struct Device {
    QString id;
    QString name;
    bool operator==(const Device&) const = default;
};

struct State {
    QString name;
    int port = 0;
    bool operator==(const State&) const = default;
};

// A view-model as the screens make them.
class Model : public QObject {
    Q_OBJECT
public:
    Model(Notifier<State>& state, TranslationRegistry& texts) {
        // Bound to one field, so a change of `port` alone does not emit nameChanged; the binding
        // below takes the whole state.
        bindings.onChange(state, &State::name, this, &Model::nameChanged);
        bindings.onChange(state, this, &Model::stateChanged);
        bindings.onLanguageChange(this, &Model::textsChanged, &texts);
    }
    // Public so that a test can clear the bindings while the model lives on.
    NotifierBindings bindings;
Q_SIGNALS:
    void nameChanged();
    void stateChanged();
    void textsChanged();
};

// Reads the second role of the model, since roles count from Qt::UserRole in the order they are
// listed: `id`, then `name`.
QStringList namesOf(const QAbstractItemModel& model) {
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row) names << model.index(row, 0).data(Qt::UserRole + 1).toString();
    return names;
}

}  // namespace

// What joins view-models to the state: re-emitted properties, guarded intents and list models.
class TestBridge : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void propertiesFollowWhatTheyRead() {
        TestLanguages languages;
        ValueNotifier<State> state;
        Model model(state, languages.registry());
        QSignalSpy name(&model, &Model::nameChanged);
        QSignalSpy whole(&model, &Model::stateChanged);
        QSignalSpy texts(&model, &Model::textsChanged);

        state.set({QStringLiteral("Office"), 1});
        state.set({QStringLiteral("Office"), 2});
        // The first set() changes name and port, the second the port alone: one name change, two
        // state changes.
        QCOMPARE(name.size(), 1);
        QCOMPARE(whole.size(), 2);
        languages.switchTo(AppLocale::de);
        QCOMPARE(texts.size(), 1);

        model.bindings.clear();
        state.set({QStringLiteral("Kitchen"), 3});
        // Still 1 although the name became "Kitchen": cleared bindings emit nothing more.
        QCOMPARE(name.size(), 1);
    }

    void currentTextsFollowTheLanguage() {
        TestLanguages languages;
        CurrentTexts texts(languages.registry());
        QSignalSpy changed(&texts, &CurrentTexts::changed);
        QCOMPARE(texts.ok(), QStringLiteral("OK"));
        QCOMPARE(texts.close(), QStringLiteral("Close"));
        languages.switchTo(AppLocale::zhHant);
        QCOMPARE(changed.size(), 1);
        // Compares addresses: the texts must come from the registry's own current table, not from
        // a copy.
        QCOMPARE(&texts.table(), &languages.registry().currentTranslations());
    }

    void failedIntentsAreLoggedAndToasted() {
        std::vector<LogRecord> records;
        const auto listener = LogRoot::addListener([&records](const LogRecord& record) { records.push_back(record); });
        SnackbarNotifier toasts;
        const GuardedIntent intents(QStringLiteral("Devices"), &toasts);

        bool ran = false;
        intents.run(QStringLiteral("Renaming the device"), [&ran]() -> QCoro::Task<> {
            ran = true;
            co_return;
        });
        // No event loop has run since, so an intent that never suspends must have finished within
        // run().
        QVERIFY(ran);
        QCOMPARE(toasts.state(), std::nullopt);

        // The co_return after the throw is never reached, but it makes the lambda a coroutine, so
        // the exception travels in the task instead of leaving the call.
        intents.run(QStringLiteral("Renaming the device"), []() -> QCoro::Task<> {
            throw std::runtime_error("The name is taken");
            co_return;
        });
        QCOMPARE(toasts.state()->text, QStringLiteral("The name is taken"));
        QCOMPARE(toasts.state()->type, SnackbarType::error);
        intents.runNow(QStringLiteral("Moving the device"), [] { throw std::runtime_error("Out of range"); });
        QCOMPARE(toasts.state()->text, QStringLiteral("Out of range"));

        // Two failures, two records: the intent that succeeded logs nothing at this point.
        QCOMPARE(records.size(), size_t(2));
        QCOMPARE(records[0].level, LogLevel::Warning);
        QCOMPARE(records[0].loggerName, QStringLiteral("Devices"));
        QCOMPARE(records[0].message, QStringLiteral("Renaming the device failed"));
        QCOMPARE(records[0].error, QStringLiteral("The name is taken"));
    }

    void listModelsReportOnlyWhatChanged() {
        RecordListModel<Device> model([](const Device& d) { return QVariant(d.id); },
                                      {{"id", [](const Device& d) { return QVariant(d.id); }},
                                       {"name", [](const Device& d) { return QVariant(d.name); }}});
        // Watches the model's signals through the whole test and fails it when they contradict the
        // rows.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.roleNames().value(Qt::UserRole + 1), QByteArray("name"));
        const Device a{"a", "Office"}, b{"b", "Kitchen"}, c{"c", "Hall"}, d{"d", "Attic"};
        model.setItems({a, b, c});
        QCOMPARE(namesOf(model), (QStringList{"Office", "Kitchen", "Hall"}));

        // The spies start after the first fill, so they count the second setItems() alone.
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy count(&model, &RecordListModelBase::countChanged);

        // c moves to the front, b goes, a is renamed, d arrives.
        model.setItems({c, {"a", "Study"}, d});
        QCOMPARE(namesOf(model), (QStringList{"Hall", "Study", "Attic"}));
        // From a, b, c to c, a, d: b is removed, c moves before a, d is inserted and a reports its
        // new name, one signal each. A reset would make a view rebuild its rows.
        QCOMPARE(reset.size(), 0);
        QCOMPARE(removed.size(), 1);
        QCOMPARE(moved.size(), 1);
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(changed.size(), 1);
        // Three rows before and after, so the count has not changed, although rows came and went.
        QCOMPARE(count.size(), 0);

        model.setItems({});
        QCOMPARE(model.count(), 0);
        QCOMPARE(count.size(), 1);
    }
};

PLOVAXEN_TEST(TestBridge)
#include "tst_bridge.moc"
