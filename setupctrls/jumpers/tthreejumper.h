#pragma once

#include "jumpers/tjumper.h"

// Drawing of a three-pin header whose cap bridges the left pair, the right pair or nothing.
// A click steps the cap: open, left, right, and back to open (or to left when it may not open).
class TThreeJumper : public TJumper
{
    Q_OBJECT
    Q_PROPERTY(SetupCtrls::TJumperState JumperState READ JumperState WRITE setJumperState NOTIFY
                   jumperStateChanged)
    Q_PROPERTY(bool AllowOpen READ AllowOpen WRITE setAllowOpen NOTIFY allowOpenChanged)

public:
    explicit TThreeJumper(QWidget *parent = nullptr);

    SetupCtrls::TJumperState JumperState() const { return m_state; }
    void setJumperState(SetupCtrls::TJumperState state);
    bool AllowOpen() const { return m_allowOpen; }
    void setAllowOpen(bool allow);

    QString positionText() const override;

signals:
    void jumperStateChanged(SetupCtrls::TJumperState state);
    void allowOpenChanged(bool allow);

protected:
    JumperFigure figure(int w, int h) const override;
    void stepOnClick() override;

private:
    SetupCtrls::TJumperState m_state = SetupCtrls::jsOpen;
    bool m_allowOpen = true;
};
