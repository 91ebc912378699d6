#include "ui/components/containers/ReadingOrder.h"

#include <algorithm>

namespace plovaxen {

void ReadingOrder::setContainer(QQuickItem* container) {
    if (container == container_) return;
    if (container_) {
        disconnect(container_, nullptr, this, nullptr);
        for (QQuickItem* child : container_->childItems()) disconnect(child, nullptr, this, nullptr);
    }
    container_ = container;
    if (container_) {
        connect(container_, &QQuickItem::childrenChanged, this, &ReadingOrder::childrenCameOrWent);
        childrenCameOrWent();
    }
    Q_EMIT containerChanged();
}

void ReadingOrder::setRightToLeft(bool rightToLeft) {
    if (rightToLeft == rightToLeft_) return;
    rightToLeft_ = rightToLeft;
    schedule();
    Q_EMIT rightToLeftChanged();
}

void ReadingOrder::childrenCameOrWent() {
    // A child that moves may change places with its neighbours (rows shift down under a new
    // first row); a unique connection per child, however often the children change.
    for (QQuickItem* child : container_->childItems()) {
        connect(child, &QQuickItem::xChanged, this, &ReadingOrder::schedule, Qt::UniqueConnection);
        connect(child, &QQuickItem::yChanged, this, &ReadingOrder::schedule, Qt::UniqueConnection);
    }
    schedule();
}

void ReadingOrder::schedule() {
    if (scheduled_) return;
    scheduled_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            scheduled_ = false;
            mend();
        },
        Qt::QueuedConnection);
}

void ReadingOrder::mend() {
    if (!container_) return;
    const QList<QQuickItem*> children = container_->childItems();
    QList<QQuickItem*> ordered = children;
    const bool rightToLeft = rightToLeft_;
    std::stable_sort(ordered.begin(), ordered.end(), [rightToLeft](const QQuickItem* a, const QQuickItem* b) {
        // Whole pixels, so that rows a fraction apart still count as one line.
        const int ay = qRound(a->y());
        const int by = qRound(b->y());
        if (ay != by) return ay < by;
        return rightToLeft ? a->x() + a->width() > b->x() + b->width() : a->x() < b->x();
    });
    if (ordered == children) return;
    for (qsizetype i = 1; i < ordered.size(); ++i) ordered[i]->stackAfter(ordered[i - 1]);
}

}  // namespace plovaxen
