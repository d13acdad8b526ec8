#include "jumpers/tjumper.h"

#include "componentmodel/clickwatch.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QtMath>

using namespace SetupCtrls;

namespace {
// A jumper as a screen reader sees it: its name with the cap's position, a check box for a
// two-pin header (checked when bridged), and a press action that does what a click does. A
// three-pin header is a control that picks one of its positions, read as a combo box whose value
// is the position: a move of its cap is a change of value, which a reader speaks for the focused
// control with the name that now holds the new position.
class JumperAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit JumperAccessible(TJumper *jumper)
        : QAccessibleWidget(jumper,
                            jumper->pinCount() == 2 ? QAccessible::CheckBox : QAccessible::ComboBox)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            const QString name = widget()->accessibleName();
            return QStringLiteral("%1, %2").arg(name.isEmpty() ? QStringLiteral("Jumper") : name,
                                                jumper()->positionText());
        }
        if (t == QAccessible::Value)
            return jumper()->positionText();
        return QAccessibleWidget::text(t);
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface && jumper()->pinCount() == 3)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The position changes by a click only, as the cap is moved.
    QVariant currentValue() const override { return jumper()->positionIndex(); }
    void setCurrentValue(const QVariant &) override {}
    QVariant maximumValue() const override { return 2; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (jumper()->pinCount() == 2) {
            s.checkable = true;
            s.checked = jumper()->positionText() == QLatin1String("closed");
        }
        return s;
    }

    QStringList actionNames() const override
    {
        return {jumper()->pinCount() == 2 ? toggleAction() : pressAction()};
    }

    void doAction(const QString &action) override
    {
        if (action == toggleAction() || action == pressAction())
            jumper()->Click();
    }

private:
    TJumper *jumper() const { return static_cast<TJumper *>(widget()); }
};

QAccessibleInterface *jumperAccessible(const QString &, QObject *object)
{
    if (auto *jumper = qobject_cast<TJumper *>(object))
        return new JumperAccessible(jumper);
    return nullptr;
}

void installAccessibleFactoryOnce()
{
    static const bool installed = [] {
        QAccessible::installFactory(jumperAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}
} // namespace

TJumper::TJumper(QSize size, int pins, QWidget *parent)
    : QWidget(parent)
    , m_pins(pins)
{
    installAccessibleFactoryOnce();
    resize(size);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Reached with Tab inside its panel; a click with the pointer does not take the focus.
    setFocusPolicy(Qt::TabFocus);
    new ClickWatch(this, [this] { Click(); });
}

void TJumper::setOrientation(TOrientationType orientation)
{
    if (m_orientation == orientation)
        return;
    if (crossesAxis(m_orientation, orientation))
        m_sizeExchange = true;
    m_orientation = orientation;
    update();
    emit orientationChanged(orientation);
}

void TJumper::setBaseColor(TColor color)
{
    if (!assignChanged(m_baseColor, color))
        return;
    update();
    emit baseColorChanged(color);
}

void TJumper::setPinColor(TColor color)
{
    if (!assignChanged(m_pinColor, color))
        return;
    update();
    emit pinColorChanged(color);
}

void TJumper::setJumperColor(TColor color)
{
    if (!assignChanged(m_jumperColor, color))
        return;
    update();
    emit jumperColorChanged(color);
}

void TJumper::setBorderStyle(TBorderStyle style)
{
    if (!assignChanged(m_borderStyle, style))
        return;
    update();
    emit borderStyleChanged(style);
}

void TJumper::Click()
{
    // A jumper clicked by the program before it was ever shown has not told its parent that it
    // is a jumper yet (the parent learns that when the child is polished): a panel that groups
    // its jumpers then hears this click as well.
    ensurePolished();
    const QPointer<TJumper> self(this);
    stepOnClick();
    emit clicked();
    if (self && m_onClick)
        m_onClick(this);
}

void TJumper::positionChanged()
{
    update();
    if (!QAccessible::isActive())
        return;
    // The name first, so that the change that follows is read out with the new position.
    QAccessibleEvent nameEvent(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&nameEvent);
    if (m_pins == 2) {
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent stateEvent(this, changed);
        QAccessible::updateAccessibility(&stateEvent);
    } else {
        QAccessibleValueChangeEvent valueEvent(this, positionIndex());
        QAccessible::updateAccessibility(&valueEvent);
    }
}

// The picture is composed at the screen's resolution, so that a screen with two device pixels to
// a pixel shows a sharp drawing rather than a 1x one scaled up.
void TJumper::paintEvent(QPaintEvent *)
{
    const QSize frame = drawingFrame(m_orientation, width(), height());
    const qreal ratio = devicePixelRatioF();
    composeJumper(
        this, figure(frame.width(), frame.height()),
        {m_baseColor, m_pinColor, m_jumperColor, m_borderStyle, m_orientation, m_pins == 3}, ratio,
        m_drawing, m_output);
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), m_output,
                      QRect(0, 0, qCeil(width() * ratio), qCeil(height() * ratio)));
    if (m_keyboardFocus && hasFocus())
        drawFocusFrame(painter, rect());
}

// A turn across the axis exchanges width and height once the picture for the old outline has
// been painted, and only for a jumper painted before: one sized and turned before it is first
// shown, as a stored layout does, keeps the size it was given. The new size asks for a paint of
// its own.
bool TJumper::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::Paint) {
        exchangeSizeIfDue(this, m_sizeExchange, m_painted);
        m_painted = true;
    }
    return handled;
}

// Space does what a click does, as on a check box.
void TJumper::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        if (!event->isAutoRepeat())
            Click();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The focus frame shows only when the keyboard brought the focus here.
void TJumper::focusInEvent(QFocusEvent *event)
{
    m_keyboardFocus = event->reason() == Qt::TabFocusReason ||
                      event->reason() == Qt::BacktabFocusReason ||
                      event->reason() == Qt::ShortcutFocusReason;
    update();
    QWidget::focusInEvent(event);
}

void TJumper::focusOutEvent(QFocusEvent *event)
{
    m_keyboardFocus = false;
    update();
    QWidget::focusOutEvent(event);
}
