#pragma once

#include "boardview/highlightring.h"
#include "componentmodel/controltypes.h"

#include <QPointer>
#include <QWidget>

class QMenuBar;
class TPopupForm;
class TRadioPanel;

// A title reduced to an identifier: "&Base Address" gives "BaseAddress".
QString titleIdentOf(const QString &title);

// A marker circle over the board photograph. Circles on one board image with the same Title and
// HighlightType form a group: they share one option panel, one popup window and one menu entry,
// and light up, come to the front and go dark together.
class TBoardHighlight : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool CreatePopup READ CreatePopup WRITE setCreatePopup NOTIFY createPopupChanged)
    Q_PROPERTY(SetupCtrls::THighlightType HighlightType READ HighlightType WRITE setHighlightType
                   NOTIFY highlightTypeChanged)
    Q_PROPERTY(TRadioPanel *RadioPanel READ RadioPanel WRITE setRadioPanel NOTIFY radioPanelChanged)
    Q_PROPERTY(QString Title READ Title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(int Tag READ Tag WRITE setTag)
    Q_MOC_INCLUDE("optionpanel/tradiopanel.h")

public:
    explicit TBoardHighlight(QWidget *parent = nullptr);
    ~TBoardHighlight() override;

    bool CreatePopup() const { return m_createPopup; }
    void setCreatePopup(bool create);
    SetupCtrls::THighlightType HighlightType() const { return m_highlightType; }
    void setHighlightType(SetupCtrls::THighlightType type);
    TRadioPanel *RadioPanel() const;
    // Refused (the former panel stays) when a circle of another group already has the panel.
    void setRadioPanel(TRadioPanel *panel);
    QString Title() const { return m_title; }
    void setTitle(const QString &title);
    int Tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // Title without "&" (the popup's caption) and reduced to an identifier (menu entry names).
    QString PopupCaption() const { return m_popupCaption; }
    QString TitleIdent() const { return m_titleIdent; }
    // The looks, taken from the photograph beneath at the first paint.
    const QImage &RestLook() const { return m_looks.rest(); }
    const QImage &LitLook() const { return m_looks.lit(); }
    const QImage &GlowLook() const { return m_looks.glow(); }
    bool LooksBuilt() const { return m_looks.isTaken(); }
    bool Lit() const { return m_lit; }
    bool PopupActive() const { return m_popupActive; }
    bool Pinned() const { return m_pinned; }
    TPopupForm *Popup() const { return m_popup; }

    // The param of a pointer notification that a group member passes on to its mates; any other
    // value (the pointer itself, the start message) is passed on to the group.
    static constexpr int PassedOnByGroupMember = 1;
    // Pointer tracking: the pointer came onto or left the circle, or a group member's did.
    void CMMouseEnter(int param);
    void CMMouseLeave(int param);
    // The standard click (OnClick), then the popup is pinned.
    void Click();
    // The group's popup became the active window (or stopped being it); with propagate the
    // group's other members follow and the whole group comes to the front.
    void SetPopupActive(bool active, bool propagate);

    // The photograph under the circle changed; the looks are taken again at the next paint.
    void invalidateLooks();
    // Called once by the board image that carries the circle, when the circle first shows on
    // it: menu is the main menu that takes the per-type menus (none: no entry), where the
    // circle lists its group.
    void adoptedByBoard(QMenuBar *menu);

    const TNotifyEvent &onClick() const { return m_onClick; }
    void setOnClick(TNotifyEvent handler) { m_onClick = std::move(handler); }

signals:
    void createPopupChanged(bool create);
    void highlightTypeChanged(SetupCtrls::THighlightType type);
    void radioPanelChanged(TRadioPanel *panel);
    void titleChanged(const QString &title);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool isMember(const QObject *other) const;
    QList<QPointer<TBoardHighlight>> group() const;
    QImage photographBeneath() const;
    QPoint popupPlace(const TRadioPanel *panel) const;

    void pointerEntered(bool passOnToGroup);
    void pointerLeft(bool passOnToGroup);
    void Unlight();
    void OpenPopup();
    void PinPopup();
    void PopupClosed();
    void RegisterMenuEntry();
    void CheckMenuEntry(bool checked);
    void MenuEntryClick(QObject *Sender);
    void stepTo(int delta);
    void showHiddenGroupPopup();

    bool m_createPopup = true;
    SetupCtrls::THighlightType m_highlightType = SetupCtrls::htOptions;
    QPointer<TRadioPanel> m_radioPanel;
    QString m_title;
    QString m_popupCaption;
    QString m_titleIdent;
    int m_tag = 0;
    HighlightLooks m_looks;
    bool m_adopted = false;
    bool m_lit = false;
    // Uncovered by a popup that closed under the pointer: entered once the pointer moves.
    bool m_enterPending = false;
    bool m_popupActive = false;
    bool m_pinned = false;
    TPopupForm *m_popup = nullptr; // owned as a child object
    QPointer<QMenuBar> m_menu;
    TNotifyEvent m_onClick;
};
