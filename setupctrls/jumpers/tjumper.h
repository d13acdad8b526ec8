#pragma once

#include "componentmodel/controltypes.h"
#include "figures/jumpergeometry.h"
#include "figures/jumperlook.h"
#include "jumpers/jumperpaint.h"

#include <QImage>
#include <QWidget>

// What both jumper drawings share: orientation, colours, outline, Tag and OnClick, the two
// pictures with the size exchange, painting, the click gesture and keyboard access. A subclass
// supplies its figure and the position its cap is in.
class TJumper : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(SetupCtrls::TOrientationType Orientation READ Orientation WRITE setOrientation NOTIFY
                   orientationChanged)
    Q_PROPERTY(TColor BaseColor READ BaseColor WRITE setBaseColor NOTIFY baseColorChanged)
    Q_PROPERTY(TColor PinColor READ PinColor WRITE setPinColor NOTIFY pinColorChanged)
    Q_PROPERTY(TColor JumperColor READ JumperColor WRITE setJumperColor NOTIFY jumperColorChanged)
    Q_PROPERTY(SetupCtrls::TBorderStyle BorderStyle READ BorderStyle WRITE setBorderStyle NOTIFY
                   borderStyleChanged)
    Q_PROPERTY(int Tag READ Tag WRITE setTag)

public:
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

    // The platform's click: the drawing's own step, then clicked(), then OnClick.
    virtual void Click();

    // The cap's position in words, as a screen reader says it ("closed", "on BIP").
    virtual QString positionText() const = 0;
    // The cap's position as a number, the value a screen reader reads: 0 open, 1 closed or on the
    // drawing's left pair, 2 on its right pair.
    virtual int positionIndex() const = 0;
    // Two pins: bridged or open, read out as a check box. Three: a cap that steps along them.
    int pinCount() const { return m_pins; }

signals:
    // A click has moved the cap; raised before OnClick, so that a panel grouping its jumpers
    // has done so when the window's handler reads them.
    void clicked();
    void orientationChanged(SetupCtrls::TOrientationType orientation);
    void baseColorChanged(TColor color);
    void pinColorChanged(TColor color);
    void jumperColorChanged(TColor color);
    void borderStyleChanged(SetupCtrls::TBorderStyle style);

protected:
    TJumper(QSize size, int pins, QWidget *parent);

    // The picture in the unrotated frame of w x h pixels.
    virtual JumperFigure figure(int w, int h) const = 0;
    // What a click does to the cap before OnClick is raised.
    virtual void stepOnClick() = 0;
    // Repaints and tells assistive technology after the cap has moved.
    void positionChanged();

    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    SetupCtrls::TOrientationType m_orientation = SetupCtrls::otUp;
    QImage m_output;
    QImage m_drawing;
    bool m_sizeExchange = false;
    bool m_painted = false;
    TColor m_baseColor = jumperlook::kBaseColor;
    TColor m_jumperColor = jumperlook::kJumperColor;
    TColor m_pinColor = jumperlook::kPinColor;
    SetupCtrls::TBorderStyle m_borderStyle = jumperlook::kBorderStyle;
    const int m_pins;
    bool m_keyboardFocus = false;
    int m_tag = 0;
    TNotifyEvent m_onClick;
};
