#pragma once

#include "boardview/circleboard.h"
#include "componentmodel/controltypes.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

class QMenuBar;
class TBoardHighlight;

// The photograph of the card, carrying the marker circles as children in the photograph's
// coordinates. It keeps itself centred in its window, remembers where it stood before it first
// moved (the popups are placed relative to that), names the main menu that receives the
// per-type menus and the circle that the start message presents. Each circle is handed the menu
// when it first shows on the image, in the order of the image's children.
class TBoardImage : public QWidget, public CircleBoard
{
    Q_OBJECT
    Q_PROPERTY(TBoardHighlight *First READ First WRITE setFirst NOTIFY firstChanged)
    Q_PROPERTY(QMenuBar *Menu READ Menu WRITE setMenu NOTIFY menuChanged)
    Q_PROPERTY(bool CenterOnForm READ CenterOnForm WRITE setCenterOnForm NOTIFY centerOnFormChanged)
    Q_PROPERTY(bool Scale READ Scale WRITE setScale NOTIFY scaleChanged)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE setAutoSize NOTIFY autoSizeChanged)
    Q_PROPERTY(bool Center READ Center WRITE setCenter NOTIFY centerChanged)
    Q_PROPERTY(QImage Picture READ Picture WRITE setPicture NOTIFY pictureChanged)
    Q_PROPERTY(bool Stretch READ Stretch WRITE setStretch NOTIFY stretchChanged)
    Q_PROPERTY(bool Transparent READ Transparent WRITE setTransparent NOTIFY transparentChanged)
    Q_PROPERTY(int Tag READ Tag WRITE setTag)
    Q_MOC_INCLUDE("boardview/tboardhighlight.h")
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
    // Where the image stood when it was first shown, before any centring.
    int DesignLeft() const { return m_designLeft; }
    int DesignTop() const { return m_designTop; }
    bool Painted() const { return m_painted; }

    // Where the picture is drawn in the control.
    QRect DestRect() const;
    // The size the control takes when AutoSize is set and it is resized: the picture's own. An
    // image without a picture (as in a form designer) keeps the size it was offered.
    bool CanAutoSize(int &newWidth, int &newHeight) const;
    // Draws the picture alone (no children) in the control's coordinates.
    void drawPicture(QPainter &painter) const override;
    QPoint designOffset() const override;
    std::shared_ptr<QMargins> popupFrameGuess() const override { return m_popupFrameGuess; }

    const TNotifyEvent &onClick() const { return m_onClick; }
    void setOnClick(TNotifyEvent handler) { m_onClick = std::move(handler); }

signals:
    void firstChanged(TBoardHighlight *first);
    void menuChanged(QMenuBar *menu);
    void centerOnFormChanged(bool center);
    void scaleChanged(bool scale);
    void autoSizeChanged(bool autoSize);
    void centerChanged(bool center);
    void pictureChanged(const QImage &picture);
    void stretchChanged(bool stretch);
    void transparentChanged(bool transparent);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void childEvent(QChildEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void PictureChanged();
    void firstShown();
    void adoptCircle(QObject *child);
    void centerOnParent();
    QWidget *sizeSource() const;
    QSize parentOuterSize() const;
    QPoint centredPos() const;
    void boardStart(qintptr wParam);

    QPointer<TBoardHighlight> m_first;
    QPointer<QMenuBar> m_menu;
    bool m_centerOnForm = true;
    // Kept for layouts that set it: it scales the picture only in a form designer, and a running
    // program is never in design mode, so it changes nothing drawn.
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
    bool m_shown = false;
    bool m_painted = false;
    // Set while the picture is painted, so that a change of the picture made during the paint
    // asks for no second paint. Nothing here changes the picture while it paints, so
    // PictureChanged always finds it clear.
    bool m_drawing = false;
    int m_tag = 0;
    QPointer<QWidget> m_watchedParent;
    // Shared with the popups, which may outlive the image's own members while it is destroyed.
    std::shared_ptr<QMargins> m_popupFrameGuess = std::make_shared<QMargins>();
    TNotifyEvent m_onClick;
};
