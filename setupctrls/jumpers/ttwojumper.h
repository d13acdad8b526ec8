#pragma once

#include "jumpers/tjumper.h"

// Drawing of a two-pin header: bridged by a cap (Closed) or open. A click toggles it; a radio
// panel with radio grouping on hears the click and makes it the only closed one.
class TTwoJumper : public TJumper
{
    Q_OBJECT
    Q_PROPERTY(bool Closed READ Closed WRITE setClosed NOTIFY closedChanged)

public:
    explicit TTwoJumper(QWidget *parent = nullptr);

    bool Closed() const { return m_closed; }
    void setClosed(bool closed);

    QString positionText() const override;
    int positionIndex() const override { return Closed() ? 1 : 0; }

signals:
    void closedChanged(bool closed);

protected:
    JumperFigure figure(int w, int h) const override;
    void stepOnClick() override;

private:
    bool m_closed = false;
};
