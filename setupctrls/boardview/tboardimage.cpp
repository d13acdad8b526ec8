#include "boardview/tboardimage.h"

#include "boardview/boardstart.h"
#include "boardview/tboardhighlight.h"
#include "componentmodel/clickwatch.h"

#include <QChildEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>

TBoardImage::TBoardImage(QWidget *parent)
    : QWidget(parent)
{
    resize(105, 105);
    new ClickWatch(this, [this] {
        if (m_onClick)
            m_onClick(this);
    });
}

TBoardImage::~TBoardImage() = default;

TBoardHighlight *TBoardImage::First() const
{
    return m_first;
}

void TBoardImage::setFirst(TBoardHighlight *first)
{
    if (m_first == first)
        return;
    m_first = first;
    emit firstChanged(first);
}

QMenuBar *TBoardImage::Menu() const
{
    return m_menu;
}

void TBoardImage::setMenu(QMenuBar *menu)
{
    if (m_menu == menu)
        return;
    m_menu = menu;
    emit menuChanged(menu);
}

void TBoardImage::setCenterOnForm(bool center)
{
    if (m_centerOnForm == center)
        return;
    m_centerOnForm = center;
    centerOnParent();
    update();
    emit centerOnFormChanged(center);
}

void TBoardImage::setScale(bool scale)
{
    if (m_scale == scale)
        return;
    m_scale = scale;
    PictureChanged();
    emit scaleChanged(scale);
}

void TBoardImage::setAutoSize(bool autoSize)
{
    if (m_autoSize == autoSize)
        return;
    m_autoSize = autoSize;
    if (m_autoSize && !m_picture.isNull())
        resize(m_picture.size());
    emit autoSizeChanged(autoSize);
}

void TBoardImage::setCenter(bool center)
{
    if (m_center == center)
        return;
    m_center = center;
    PictureChanged();
    emit centerChanged(center);
}

void TBoardImage::setStretch(bool stretch)
{
    if (m_stretch == stretch)
        return;
    m_stretch = stretch;
    PictureChanged();
    emit stretchChanged(stretch);
}

void TBoardImage::setTransparent(bool transparent)
{
    if (m_transparent == transparent)
        return;
    m_transparent = transparent;
    PictureChanged();
    emit transparentChanged(transparent);
}

// Assigning always takes the picture in anew (size, ratio, the circles' looks), as a copy does;
// only a different picture is announced.
void TBoardImage::setPicture(const QImage &picture)
{
    const bool changed = m_picture != picture;
    m_picture = picture;
    PictureChanged();
    if (changed)
        emit pictureChanged(m_picture);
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

QPoint TBoardImage::designOffset() const
{
    return pos() - QPoint(m_designLeft, m_designTop);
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

// Once shown, the image stays centred: whenever its window's outer size or its own size
// changes, and when it is moved away from the centre.
void TBoardImage::centerOnParent()
{
    if (!m_shown || !m_centerOnForm || !parentWidget())
        return;
    if (const QPoint centred = centredPos(); centred != pos())
        move(centred);
}

void TBoardImage::firstShown()
{
    m_shown = true;
    m_designLeft = x();
    m_designTop = y();
    // From now on follow the window's size, and its frame, which the window manager adds (or
    // changes) after the window is shown, even while the image is out of sight.
    m_watchedParent = parentWidget() ? sizeSource() : nullptr;
    if (m_watchedParent)
        m_watchedParent->installEventFilter(this);
    centerOnParent();
}

void TBoardImage::paintEvent(QPaintEvent *)
{
    const bool wasDrawing = m_drawing;
    m_drawing = true;
    QPainter painter(this);
    drawPicture(painter);
    m_drawing = wasDrawing;
    m_painted = true;
}

// Children are announced while they are still being built; whether one is a circle is known
// when it shows.
void TBoardImage::childEvent(QChildEvent *event)
{
    QWidget::childEvent(event);
    if (event->added() && event->child()->isWidgetType())
        event->child()->installEventFilter(this);
    else if (event->removed())
        event->child()->removeEventFilter(this);
}

// A circle lists its group in the menu when it first shows on the image: with the image, in
// the order of the image's children, before anything is painted.
void TBoardImage::adoptCircle(QObject *child)
{
    if (!isExactClass(this, "TBoardImage"))
        return; // only the board image itself hands its menu to its circles
    if (auto *circle = qobject_cast<TBoardHighlight *>(child))
        circle->adoptedByBoard(m_menu);
}

bool TBoardImage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedParent &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        centerOnParent();
    else if (watched->parent() == this && event->type() == QEvent::Show)
        adoptCircle(watched);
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
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Show:
        if (!m_shown)
            firstShown();
        break;
    case QEvent::Move:
    case QEvent::Resize:
        centerOnParent();
        break;
    default:
        break;
    }
    return handled;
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
