#pragma once

#include "controltypes.h"
#include "jumperpaint.h"

#include <QImage>
#include <QWidget>

// Drawing of a two-pin header: bridged by a cap (Closed) or open. A click toggles it; in a
// radio panel with radio grouping on, the panel then makes it the only closed one.
class TTwoJumper : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool Closed READ Closed WRITE setClosed)
    Q_PROPERTY(SetupCtrls::TOrientationType Orientation READ Orientation WRITE setOrientation)
    Q_PROPERTY(TColor BaseColor READ BaseColor WRITE setBaseColor)
    Q_PROPERTY(TColor PinColor READ PinColor WRITE setPinColor)
    Q_PROPERTY(TColor JumperColor READ JumperColor WRITE setJumperColor)
    Q_PROPERTY(SetupCtrls::TBorderStyle BorderStyle READ BorderStyle WRITE setBorderStyle)
    Q_PROPERTY(int Tag READ Tag WRITE setTag)

public:
    explicit TTwoJumper(QWidget *parent = nullptr);

    bool Closed() const { return m_closed; }
    void setClosed(bool closed);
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
    void setTag(int tag) { m_tag = tag; }

    const TNotifyEvent &onClick() const { return m_onClick; }
    void setOnClick(TNotifyEvent handler) { m_onClick = std::move(handler); }

    // The platform's click: invert, let a radio panel group, then raise OnClick.
    virtual void Click();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_closed = false;
    SetupCtrls::TOrientationType m_orientation = SetupCtrls::otUp;
    QImage m_output;
    QImage m_drawing;
    bool m_sizeExchange = false;
    bool m_painted = false;
    TColor m_baseColor = clGray;
    TColor m_jumperColor = clMaroon;
    TColor m_pinColor = clYellow;
    SetupCtrls::TBorderStyle m_borderStyle = SetupCtrls::bsSingle;
    int m_tag = 0;
    ClickGesture m_click;
    TNotifyEvent m_onClick;
};
