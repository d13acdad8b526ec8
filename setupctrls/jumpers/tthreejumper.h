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

    // Where the cap sits in words, as the drawing shows it on screen: by the labels printed
    // beside its pins where the window has them ("on BIP"), otherwise by the side of the drawing
    // it sits on as the drawing is turned ("upper", "lower", "left", "right"), or "open".
    QString positionText() const override;
    int positionIndex() const override;
    // The words for the cap on the drawing's left pair (jsLeft) and on its right pair (jsRight),
    // given by the window that printed labels beside the pins; empty words fall back to the side.
    void setPositionWords(const QString &onLeftPair, const QString &onRightPair);

signals:
    void jumperStateChanged(SetupCtrls::TJumperState state);
    void allowOpenChanged(bool allow);

protected:
    JumperFigure figure(int w, int h) const override;
    void stepOnClick() override;

private:
    SetupCtrls::TJumperState m_state = SetupCtrls::jsOpen;
    bool m_allowOpen = true;
    QString m_onLeftPair;
    QString m_onRightPair;
};
