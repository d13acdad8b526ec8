#pragma once

#include "componentmodel/controltypes.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRect>

class QWidget;

// Keeps children at their distances to the parent's anchored sides when the parent is resized.
// A child anchored on neither side of an axis keeps its centre at the same proportion of the
// parent's extent. Geometry given to a child by program is taken as its new resting place.
class AnchorKeeper : public QObject
{
    Q_OBJECT

public:
    static void setAnchors(QWidget *child, SetupCtrls::TAnchors anchors);
    static SetupCtrls::TAnchors anchors(const QWidget *child);

    // The child's geometry for a parent grown from oldParent to newParent (a pure rule).
    static QRect anchoredGeometry(const QRect &rest, const QSize &oldParent, const QSize &newParent,
                                  SetupCtrls::TAnchors anchors);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit AnchorKeeper(QWidget *parent);
    static AnchorKeeper *keeperOf(QWidget *parent);
    void adjustChildren();

    struct Rule
    {
        QPointer<QWidget> child;
        SetupCtrls::TAnchors anchors;
        QRect rest;        // child geometry for parentSize
        QSize parentSize;  // parent size when rest was taken
        QRect lastApplied; // geometry this keeper gave it last
    };
    QHash<QWidget *, Rule> m_rules;
};
