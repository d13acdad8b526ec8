#pragma once

#include "componentmodel/controltypes.h"

#include <QImage>

// Mixes a soft ring of colour into image: 16 % of the strength over the inner disc, rising to the
// full strength at 0.875 of the radius and fading out at the edge of the inscribed ellipse;
// pixels outside the ellipse stay as they are. With whiten the middle of the ring turns white.
// Images narrower or lower than 2 pixels have no ring and are left unchanged.
void renderHighlightRing(QImage &image, TColor color, float strength, bool whiten);

// The three looks of a marker circle, made from the photograph beneath it: at rest, lit (the
// pointer came or its popup is active) and glowing (both). Each look is rendered the first time
// it is asked for, so a circle that is never pointed at costs one ring, not three.
class HighlightLooks
{
public:
    // Takes the photograph beneath the circle; the looks are rendered from it when asked for.
    void take(const QImage &beneath, SetupCtrls::THighlightType type);
    void clear();
    bool isTaken() const { return m_taken; }
    // In the circle's pixels; the looks hold devicePixelRatio() screen pixels to each.
    QSize size() const { return m_beneath.deviceIndependentSize().toSize(); }
    qreal devicePixelRatio() const { return m_beneath.devicePixelRatio(); }

    const QImage &rest() const;
    const QImage &lit() const;
    const QImage &glow() const;

private:
    enum Look { Rest, Lit, Glow, LookCount };
    const QImage &look(Look which) const;

    QImage m_beneath;
    SetupCtrls::THighlightType m_type = SetupCtrls::htSettings;
    bool m_taken = false;
    mutable QImage m_looks[LookCount];
    mutable bool m_rendered[LookCount] = {};
};
