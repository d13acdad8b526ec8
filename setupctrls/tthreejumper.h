/*
 * Exposes the cap's position and look as Qt properties over plain fields, from which each paint
 * composes the picture afresh. The mouse handlers feed a gesture tracker that decides when Click()
 * runs; Click() is virtual, so a subclass can change the step or the notification.
 */
#pragma once

#include "controltypes.h"
#include "jumperpaint.h"

#include <QImage>
#include <QWidget>

// Drawing of a three-pin header whose cap bridges the left pair, the right pair or nothing.
// A click steps the cap: open, left, right, and back to open (or to left when it may not open).
class TThreeJumper : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(SetupCtrls::TJumperState JumperState READ JumperState WRITE setJumperState)
    Q_PROPERTY(bool AllowOpen READ AllowOpen WRITE setAllowOpen)
    Q_PROPERTY(SetupCtrls::TOrientationType Orientation READ Orientation WRITE setOrientation)
    Q_PROPERTY(TColor BaseColor READ BaseColor WRITE setBaseColor)
    Q_PROPERTY(TColor PinColor READ PinColor WRITE setPinColor)
    Q_PROPERTY(TColor JumperColor READ JumperColor WRITE setJumperColor)
    Q_PROPERTY(SetupCtrls::TBorderStyle BorderStyle READ BorderStyle WRITE setBorderStyle)
    Q_PROPERTY(int Tag READ Tag WRITE setTag)

public:
    explicit TThreeJumper(QWidget *parent = nullptr);

    SetupCtrls::TJumperState JumperState() const { return m_state; }
    // Asking for jsOpen while AllowOpen is false is ignored without notice, so a caller that
    // depends on it must read JumperState() back.
    void setJumperState(SetupCtrls::TJumperState state);
    bool AllowOpen() const { return m_allowOpen; }
    // Turning this off while the cap is open moves it to jsLeft without calling the click handler.
    void setAllowOpen(bool allow);
    SetupCtrls::TOrientationType Orientation() const { return m_orientation; }
    void setOrientation(SetupCtrls::TOrientationType orientation);
    TColor BaseColor() const { return m_baseColor; }
    void setBaseColor(TColor color);
    TColor PinColor() const { return m_pinColor; }
    void setPinColor(TColor color);
    TColor JumperColor() const { return m_jumperColor; }
    void setJumperColor(TColor color);
    SetupCtrls::TBorderStyle BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(SetupCtrls::TBorderStyle style);
    int Tag() const { return m_tag; }
    // Nothing is drawn from the tag, so no repaint is requested.
    void setTag(int tag) { m_tag = tag; }

    const TNotifyEvent &onClick() const { return m_onClick; }
    // There is one handler: a new one replaces the last, and an empty one turns the notification
    // off.
    void setOnClick(TNotifyEvent handler) { m_onClick = std::move(handler); }

    // The platform's click: step the cap, then raise OnClick.
    virtual void Click();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    SetupCtrls::TOrientationType m_orientation = SetupCtrls::otUp;
    SetupCtrls::TJumperState m_state = SetupCtrls::jsOpen;
    // composeJumper() receives both images at each paint; this is the one then drawn on the
    // widget.
    QImage m_output;
    QImage m_drawing;
    bool m_sizeExchange = false;
    bool m_painted = false;
    TColor m_baseColor = clGray;
    TColor m_jumperColor = clMaroon;
    TColor m_pinColor = clYellow;
    SetupCtrls::TBorderStyle m_borderStyle = SetupCtrls::bsSingle;
    // While this is false, m_state is never jsOpen.
    bool m_allowOpen = true;
    int m_tag = 0;
    ClickGesture m_click;
    TNotifyEvent m_onClick;
};
