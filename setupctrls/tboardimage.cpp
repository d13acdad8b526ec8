#include "tboardimage.h"

#include "boardstart.h"
#include "tboardhighlight.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>

TBoardImage::TBoardImage(QWidget *parent)
    : QWidget(parent)
{
    resize(105, 105);
}

TBoardImage::~TBoardImage() = default;

TBoardHighlight *TBoardImage::First() const
{
    return m_first;
}

void TBoardImage::setFirst(TBoardHighlight *first)
{
    m_first = first;
}

QMenuBar *TBoardImage::Menu() const
{
    return m_menu;
}

void TBoardImage::setMenu(QMenuBar *menu)
{
    m_menu = menu;
}

void TBoardImage::setCenterOnForm(bool center)
{
    if (m_centerOnForm == center)
        return;
    m_centerOnForm = center;
    update();
}

void TBoardImage::setScale(bool scale)
{
    if (m_scale == scale)
        return;
    m_scale = scale;
    PictureChanged();
}

void TBoardImage::setAutoSize(bool autoSize)
{
    if (m_autoSize == autoSize)
        return;
    m_autoSize = autoSize;
    if (m_autoSize && !m_picture.isNull())
        resize(m_picture.size());
}

void TBoardImage::setCenter(bool center)
{
    if (m_center == center)
        return;
    m_center = center;
    PictureChanged();
}

void TBoardImage::setStretch(bool stretch)
{
    if (m_stretch == stretch)
        return;
    m_stretch = stretch;
    PictureChanged();
}

void TBoardImage::setTransparent(bool transparent)
{
    if (m_transparent == transparent)
        return;
    m_transparent = transparent;
    PictureChanged();
}

void TBoardImage::setPicture(const QImage &picture)
{
    m_picture = picture;
    PictureChanged();
}

void TBoardImage::PictureChanged()
{
    const int pw = m_picture.width();
    const int ph = m_picture.height();
    if (pw > 0 && ph > 0) {
        m_aspectRatio = double(ph) / double(pw);
        if (m_autoSize)
            setGeometry(x(), y(), pw, ph);
    }

    bool opaque = false;
    if (m_picture.isNull()) {
        m_drawn = QImage();
    } else if (m_transparent && !m_picture.hasAlphaChannel()) {
        // As with bitmaps, the colour of the bottom-left pixel is the see-through one.
        const QRgb key = m_picture.pixel(0, ph - 1);
        m_drawn = m_picture.convertToFormat(QImage::Format_ARGB32);
        for (int row = 0; row < ph; ++row) {
            auto *line = reinterpret_cast<QRgb *>(m_drawn.scanLine(row));
            for (int col = 0; col < pw; ++col) {
                if (line[col] == key)
                    line[col] = qRgba(0, 0, 0, 0);
            }
        }
    } else {
        m_drawn = m_picture;
        opaque = !m_picture.hasAlphaChannel() && (m_stretch || (pw >= width() && ph >= height()));
    }
    setAttribute(Qt::WA_OpaquePaintEvent, opaque);

    // A circle's looks are taken from the photograph under it; a new photograph needs new looks.
    for (QObject *child : children()) {
        if (isExactClass(child, "TBoardHighlight"))
            static_cast<TBoardHighlight *>(child)->invalidateLooks();
    }
    if (!m_drawing)
        update();
}

QRect TBoardImage::DestRect() const
{
    const int pw = m_picture.width();
    const int ph = m_picture.height();
    if (m_stretch)
        return rect();
    if (m_center)
        return QRect((width() - pw) / 2, (height() - ph) / 2, pw, ph);
    return QRect(0, 0, pw, ph);
}

bool TBoardImage::CanAutoSize(int &newWidth, int &newHeight) const
{
    if (m_picture.isNull())
        return true;
    newWidth = m_picture.width();
    newHeight = m_picture.height();
    return true;
}

void TBoardImage::drawPicture(QPainter &painter) const
{
    if (m_drawn.isNull())
        return;
    const QRect dest = DestRect();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, dest.size() != m_drawn.size());
    painter.drawImage(dest, m_drawn);
}

QWidget *TBoardImage::sizeSource() const
{
    // In a main window the image sits in the central widget; the window is what it centres in.
    QWidget *parent = parentWidget();
    if (auto *main = qobject_cast<QMainWindow *>(parent ? parent->parentWidget() : nullptr);
        main && main->centralWidget() == parent)
        return main;
    return parent;
}

QSize TBoardImage::parentOuterSize() const
{
    // The outer size of the window the image sits in: frame, caption and menu bar included.
    const QWidget *source = sizeSource();
    return source->isWindow() ? source->frameGeometry().size() : source->size();
}

QPoint TBoardImage::centredPos() const
{
    const QSize outer = parentOuterSize();
    // Integer division truncates toward zero, as the placement rule wants for small windows.
    return {(outer.width() - width()) / 2, (outer.height() - height()) / 2};
}

void TBoardImage::centerOnParent()
{
    if (m_centerOnForm && parentWidget())
        move(centredPos());
}

void TBoardImage::paintEvent(QPaintEvent *)
{
    if (!m_painted) {
        m_painted = true;
        m_designLeft = x();
        m_designTop = y();
        // From now on follow the window's size even while the image is out of sight.
        m_watchedParent = parentWidget() ? sizeSource() : nullptr;
        if (m_watchedParent)
            m_watchedParent->installEventFilter(this);
    }
    // A move made while the window is being painted would not reach the screen: centre as soon
    // as this paint is over, and the toolkit paints the image again at its new place.
    if (m_centerOnForm && parentWidget() && centredPos() != pos())
        QMetaObject::invokeMethod(this, &TBoardImage::centerOnParent, Qt::QueuedConnection);

    const bool wasDrawing = m_drawing;
    m_drawing = true;
    QPainter painter(this);
    drawPicture(painter);
    m_drawing = wasDrawing;
}

bool TBoardImage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedParent && event->type() == QEvent::Resize)
        centerOnParent();
    return QWidget::eventFilter(watched, event);
}

bool TBoardImage::event(QEvent *event)
{
    if (event->type() == TBoardStartMessage::eventType()) {
        boardStart(static_cast<TBoardStartMessage *>(event)->WParam);
        return true;
    }
    if (event->type() == QEvent::Resize && m_autoSize && !m_picture.isNull()) {
        int w = width();
        int h = height();
        if (CanAutoSize(w, h) && QSize(w, h) != size())
            resize(w, h);
    }
    return QWidget::event(event);
}

void TBoardImage::boardStart(qintptr wParam)
{
    // Present the first circle as if pointed at and clicked: lit, its popup open, pinned and
    // focused, its menu entry checked.
    QPointer<TBoardHighlight> first = m_first;
    if (!first)
        return;
    const int param = int(wParam);
    first->CMMouseEnter(param);
    if (first)
        first->Click();
    if (first)
        first->CMMouseLeave(param);
}

void TBoardImage::mousePressEvent(QMouseEvent *event)
{
    m_click.press(event);
    QWidget::mousePressEvent(event);
}

void TBoardImage::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_click.release(this, event);
    QWidget::mouseReleaseEvent(event);
    if (click && m_onClick)
        m_onClick(this);
}
