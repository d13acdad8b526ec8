#pragma once

#include "tjumper.h"

// Drawing of a two-pin header: bridged by a cap (Closed) or open. A click toggles it; in a
// radio panel with radio grouping on, the panel then makes it the only closed one.
class TTwoJumper : public TJumper
{
    Q_OBJECT
    Q_PROPERTY(bool Closed READ Closed WRITE setClosed)

public:
    explicit TTwoJumper(QWidget *parent = nullptr);

    bool Closed() const { return m_closed; }
    void setClosed(bool closed);

    QString positionText() const override;

protected:
    JumperFigure figure(int w, int h) const override;
    // Invert, then let a radio panel group its two-pin jumpers.
    void stepOnClick() override;

private:
    bool m_closed = false;
};
