/*
 * Steps an integer position up or down from arrow clicks and arrow keys. Both inputs end in
 * step(), the one place that emits click, while setMin, setMax and setPosition move the position
 * silently. The arrows are child buttons that refuse the focus, so the control itself holds it,
 * and a child frame on top is shown for as long as it does.
 */
#include "tupdown.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QToolButton>

#include <algorithm>

namespace {

// The style's focus rectangle around the whole control. The arrows cover the control, so the
// frame is a child of its own on top of them, which lets the pointer through.
class FocusFrame : public QWidget
{
public:
    explicit FocusFrame(QWidget *control)
        : QWidget(control)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QStyleOptionFocusRect option;
        // The state comes from the control, since it and not this child holds the focus.
        option.initFrom(parentWidget());
        option.rect = rect();
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
};

} // namespace

TUpDown::TUpDown(QWidget *parent)
    : QWidget(parent)
    , m_up(new QToolButton(this))
    , m_down(new QToolButton(this))
    , m_focusFrame(new FocusFrame(this))
{
    setFocusPolicy(Qt::StrongFocus);
    for (QToolButton *button : {m_up, m_down}) {
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRepeat(true); // held down, it keeps stepping like the system control
        button->setIconSize(QSize(7, 5));
    }
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    connect(m_up, &QToolButton::clicked, this, [this] { step(btNext); });
    connect(m_down, &QToolButton::clicked, this, [this] { step(btPrev); });
    resize(17, 25);
}

void TUpDown::nameArrowsForScreenReaders()
{
    m_up->setAccessibleName(tr("Up"));
    m_down->setAccessibleName(tr("Down"));
}

void TUpDown::setMin(int min)
{
    if (min == m_min)
        return;
    m_min = min;
    // A raised minimum pulls the position along: at 0, setMin(10) gives 10. std::max keeps the
    // upper bound from falling below the lower, which std::clamp requires.
    m_position = std::clamp(m_position, m_min, std::max(m_min, m_max));
}

void TUpDown::setMax(int max)
{
    if (max == m_max)
        return;
    m_max = max;
    m_position = std::clamp(m_position, std::min(m_min, m_max), m_max);
}

void TUpDown::setPosition(int position)
{
    m_position = std::clamp(position, m_min, std::max(m_min, m_max));
}

void TUpDown::step(TUDBtnType button)
{
    // At 100 with a maximum of 100, btNext gives 101, clamped back to 100: no change, so no
    // signal.
    const int next =
        std::clamp(m_position + (button == btNext ? 1 : -1), m_min, std::max(m_min, m_max));
    if (next == m_position)
        return;
    // Stored before the signal, so a slot that reads position() gets the new value.
    m_position = next;
    emit click(button);
}

// Other keys go to QWidget, which ignores them so that the parent can have them.
void TUpDown::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Up)
        step(btNext);
    else if (event->key() == Qt::Key_Down)
        step(btPrev);
    else
        QWidget::keyPressEvent(event);
}

void TUpDown::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The lower arrow takes the odd pixel: a height of 25 splits into 12 and 13.
    const int upper = height() / 2;
    m_up->setGeometry(0, 0, width(), upper);
    m_down->setGeometry(0, upper, width(), height() - upper);
    m_focusFrame->setGeometry(rect());
}

void TUpDown::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    m_focusFrame->raise();
    m_focusFrame->show();
}

void TUpDown::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    m_focusFrame->hide();
}
