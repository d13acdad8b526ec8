#pragma once

#include "controltypes.h"
#include "jumperpaint.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

class QMenuBar;
class TBoardHighlight;

// The photograph of the card, carrying the marker circles as children in the photograph's
// coordinates. It keeps itself centred in its window, remembers where it stood before it first
// moved (the popups are placed relative to that), names the main menu that receives the
// per-type menus and the circle that the start message presents.
class TBoardImage : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(TBoardHighlight *First READ First WRITE setFirst)
    Q_PROPERTY(QMenuBar *Menu READ Menu WRITE setMenu)
    Q_PROPERTY(bool CenterOnForm READ CenterOnForm WRITE setCenterOnForm)
    Q_PROPERTY(bool Scale READ Scale WRITE setScale)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE setAutoSize)
    Q_PROPERTY(bool Center READ Center WRITE setCenter)
    Q_PROPERTY(QImage Picture READ Picture WRITE setPicture)
    Q_PROPERTY(bool Stretch READ Stretch WRITE setStretch)
    Q_PROPERTY(bool Transparent READ Transparent WRITE setTransparent)
    Q_PROPERTY(int Tag READ Tag WRITE setTag)
    Q_MOC_INCLUDE("tboardhighlight.h")
    Q_MOC_INCLUDE(<QMenuBar>)

public:
    explicit TBoardImage(QWidget *parent = nullptr);
    ~TBoardImage() override;

    TBoardHighlight *First() const;
    void setFirst(TBoardHighlight *first);
    QMenuBar *Menu() const;
    void setMenu(QMenuBar *menu);
    bool CenterOnForm() const { return m_centerOnForm; }
    void setCenterOnForm(bool center);
    bool Scale() const { return m_scale; }
    void setScale(bool scale);
    bool AutoSize() const { return m_autoSize; }
    void setAutoSize(bool autoSize);
    bool Center() const { return m_center; }
    void setCenter(bool center);
    QImage Picture() const { return m_picture; }
    // The image keeps its own copy of what is assigned.
    void setPicture(const QImage &picture);
    bool Stretch() const { return m_stretch; }
    void setStretch(bool stretch);
    bool Transparent() const { return m_transparent; }
    void setTransparent(bool transparent);
    int Tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // Picture height / width; 1.0 until a picture with both sides gives it.
    double AspectRatio() const { return m_aspectRatio; }
    // Where the image stood at its first paint, before any centring.
    int DesignLeft() const { return m_designLeft; }
    int DesignTop() const { return m_designTop; }
    bool Painted() const { return m_painted; }

    // Where the picture is drawn in the control.
    QRect DestRect() const;
    // The size the toolkit may give the control when AutoSize is set.
    bool CanAutoSize(int &newWidth, int &newHeight) const;
    // Draws the picture alone (no children) in the control's coordinates.
    void drawPicture(QPainter &painter) const;

    const TNotifyEvent &onClick() const { return m_onClick; }
    void setOnClick(TNotifyEvent handler) { m_onClick = std::move(handler); }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void PictureChanged();
    void centerOnParent();
    QWidget *sizeSource() const;
    QSize parentOuterSize() const;
    QPoint centredPos() const;
    void boardStart(qintptr wParam);

    QPointer<TBoardHighlight> m_first;
    QPointer<QMenuBar> m_menu;
    bool m_centerOnForm = true;
    bool m_scale = true;
    bool m_autoSize = true;
    bool m_center = false;
    bool m_stretch = false;
    bool m_transparent = false;
    QImage m_picture;
    QImage m_drawn; // the picture as drawn: with Transparent, its key colour made see-through
    double m_aspectRatio = 1.0;
    int m_designLeft = 0;
    int m_designTop = 0;
    bool m_painted = false;
    bool m_drawing = false;
    ClickGesture m_click;
    int m_tag = 0;
    QPointer<QWidget> m_watchedParent;
    TNotifyEvent m_onClick;
};
