/*
 * Moves and resizes child widgets with their parent through one event filter object per parent.
 * setAnchors records a child's geometry together with the parent's size at that moment; a later
 * resize of the parent runs adjustChildren, which derives the new geometry from that pair and
 * stores the result as the base for the next resize. A child needs its parent before setAnchors is
 * called, since without one only the property is stored.
 */
#include "componentmodel/anchors.h"

#include <QEvent>
#include <QWidget>
#include <cmath>

using namespace SetupCtrls;

namespace {
const char *const kAnchorsProperty = "_vx_anchors";

void placeOnAxis(int &pos, int &extent, int oldParent, int newParent, bool nearSide, bool farSide)
{
    const int delta = newParent - oldParent;
    // Held on both sides, the near edge stays and the extent takes the whole change.
    if (nearSide && farSide) {
        extent += delta;
    } else if (farSide) {
        pos += delta;
    } else if (!nearSide && oldParent > 0) {
        // For a child at 40 with extent 20, a parent going from 100 to 200 moves the centre from
        // 50 to 100, so pos becomes 90.
        const double centre = (pos + extent / 2.0) * newParent / oldParent;
        pos = int(std::lround(centre - extent / 2.0));
    }
}
} // namespace

AnchorKeeper::AnchorKeeper(QWidget *parent)
    : QObject(parent)
{
    parent->installEventFilter(this);
}

AnchorKeeper *AnchorKeeper::keeperOf(QWidget *parent)
{
    // Direct children only, as a nested widget may have a keeper of its own.
    auto *keeper = parent->findChild<AnchorKeeper *>(QString(), Qt::FindDirectChildrenOnly);
    return keeper ? keeper : new AnchorKeeper(parent);
}

void AnchorKeeper::setAnchors(QWidget *child, TAnchors anchors)
{
    child->setProperty(kAnchorsProperty, QVariant::fromValue(int(anchors)));
    QWidget *parent = child->parentWidget();
    if (!parent)
        return;
    AnchorKeeper *keeper = keeperOf(parent);
    Rule &rule = keeper->m_rules[child];
    // A rule just created by the lookup has a null child, so the filter goes in once; a repeated
    // call only renews the anchors and the resting place.
    if (!rule.child)
        child->installEventFilter(keeper);
    rule.child = child;
    rule.anchors = anchors;
    rule.rest = child->geometry();
    rule.parentSize = parent->size();
    rule.lastApplied = rule.rest;
}

TAnchors AnchorKeeper::anchors(const QWidget *child)
{
    const QVariant v = child->property(kAnchorsProperty);
    return v.isValid() ? TAnchors(v.toInt()) : TAnchors(akLeft | akTop);
}

QRect AnchorKeeper::anchoredGeometry(const QRect &rest, const QSize &oldParent,
                                     const QSize &newParent, TAnchors anchors)
{
    int x = rest.x(), w = rest.width(), y = rest.y(), h = rest.height();
    placeOnAxis(x, w, oldParent.width(), newParent.width(), anchors & akLeft, anchors & akRight);
    placeOnAxis(y, h, oldParent.height(), newParent.height(), anchors & akTop, anchors & akBottom);
    // A parent that shrinks by more than a stretched child's extent would give a negative size, so
    // it stops at 0.
    return QRect(x, y, std::max(0, w), std::max(0, h));
}

bool AnchorKeeper::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent()) {
        if (event->type() == QEvent::Resize)
            adjustChildren();
        return false;
    }
    auto *child = qobject_cast<QWidget *>(watched);
    if (!child)
        return false;
    // The event arrives after the switch, so parent() is already the new one. The new parent gets
    // no rule until setAnchors is called again.
    if (event->type() == QEvent::ParentChange && child->parent() != parent()) {
        child->removeEventFilter(this);
        m_rules.remove(child);
    }
    return false;
}

void AnchorKeeper::adjustChildren()
{
    auto *parentWidget = static_cast<QWidget *>(parent());
    const QSize now = parentWidget->size();
    for (auto it = m_rules.begin(); it != m_rules.end();) {
        Rule &rule = it.value();
        if (!rule.child) {
            it = m_rules.erase(it);
            continue;
        }
        if (rule.child->geometry() != rule.lastApplied) {
            // Moved or resized by program since: that is its new resting place.
            rule.rest = rule.child->geometry();
        }
        const QRect target = anchoredGeometry(rule.rest, rule.parentSize, now, rule.anchors);
        if (rule.child->geometry() != target)
            rule.child->setGeometry(target);
        rule.rest = target;
        rule.parentSize = now;
        // Read back rather than copied from target, because size limits may alter what the widget
        // accepts; otherwise the next resize would mistake that for a move by program.
        rule.lastApplied = rule.child->geometry();
        ++it;
    }
}
