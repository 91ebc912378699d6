/*
 * Holds the parts a tab hands to the home page and answers for the optional ones, so that a
 * missing floating button or stand-alone page yields an empty text or no action.
 */
#include "ui/screens/home/HomeTabSlot.h"

namespace plovaxen {

HomeTabSlot::HomeTabSlot(Parts parts, QObject* parent) : QObject(parent), parts_(std::move(parts)) {
    // A model without a parent is deleted with the slot; one that has a parent stays with its
    // owner.
    if (parts_.model && !parts_.model->parent()) parts_.model->setParent(this);
    bindings_.onLanguageChange(this, &HomeTabSlot::textsChanged);
}

QString HomeTabSlot::title() const { return homeTabTitle(parts_.tab); }

QString HomeTabSlot::floatingIcon() const {
    return parts_.floatingAction ? parts_.floatingAction->icon : QString();
}

QString HomeTabSlot::floatingLabel() const {
    return parts_.floatingAction && parts_.floatingAction->label ? parts_.floatingAction->label() : QString();
}

void HomeTabSlot::setFloatingActionShown(bool shown) {
    if (floatingShown_ == shown) return;
    floatingShown_ = shown;
    Q_EMIT floatingActionChanged();
}

QCoro::Task<> HomeTabSlot::runFloatingAction() const {
    // Callers can await the result either way: without an action they get a task that simply ends.
    if (!parts_.floatingAction || !parts_.floatingAction->run) return []() -> QCoro::Task<> { co_return; }();
    return parts_.floatingAction->run();
}

void HomeTabSlot::pushStandalone(Navigator& navigator) const {
    if (parts_.pushStandalone) parts_.pushStandalone(navigator);
}

}  // namespace plovaxen
