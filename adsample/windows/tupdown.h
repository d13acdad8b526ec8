#pragma once

#include <QWidget>

class QToolButton;

// An up/down control: two arrow buttons that keep a position between Min and Max without
// wrapping, and report a step only when the position changes.
class TUpDown : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int Min READ min WRITE setMin)
    Q_PROPERTY(int Max READ max WRITE setMax)
    Q_PROPERTY(int Position READ position WRITE setPosition)

public:
    enum TUDBtnType { btNext, btPrev }; // up arrow, down arrow
    Q_ENUM(TUDBtnType)

    explicit TUpDown(QWidget *parent = nullptr);

    int min() const { return m_min; }
    void setMin(int min);
    int max() const { return m_max; }
    void setMax(int max);
    int position() const { return m_position; }
    void setPosition(int position);

    QToolButton *upButton() const { return m_up; }
    QToolButton *downButton() const { return m_down; }

    // Names the arrows for a screen reader ("Up", "Down").
    void nameArrowsForScreenReaders();

    // One step in the button's direction, as a click of that arrow.
    void step(TUDBtnType button);

signals:
    void click(TUpDown::TUDBtnType button);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    int m_min = 0;
    int m_max = 100;
    int m_position = 0;
    QToolButton *m_up;
    QToolButton *m_down;
    QWidget *m_focusFrame; // over the arrows, drawn while the control has the keyboard focus
};
