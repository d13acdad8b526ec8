#pragma once

#include "controltypes.h"

#include <QStringList>
#include <QWidget>

class TTwoJumper;

// One option group: its jumper drawings, the controls that pick its value, and its explanatory
// text. Hidden on the setup window; a marker circle's popup takes it in for good when it opens.
class TRadioPanel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool RadioEnabled READ RadioEnabled WRITE setRadioEnabled)
    Q_PROPERTY(QStringList Lines READ Lines WRITE setLines)
    Q_PROPERTY(int MemoHeight READ MemoHeight WRITE setMemoHeight)
    Q_PROPERTY(SetupCtrls::TAnchors FinalAnchors READ FinalAnchors WRITE setFinalAnchors)
    Q_PROPERTY(SetupCtrls::TAnchors Anchors READ Anchors WRITE setAnchors)
    Q_PROPERTY(bool InPopup READ InPopup)
    Q_PROPERTY(TColor Color READ Color WRITE setColor)
    Q_PROPERTY(int Tag READ Tag WRITE setTag)

public:
    using TRadioPanelChangeEvent = std::function<void(QObject *Sender)>;

    explicit TRadioPanel(QWidget *parent = nullptr);
    ~TRadioPanel() override;

    bool RadioEnabled() const { return m_radioEnabled; }
    void setRadioEnabled(bool enabled) { m_radioEnabled = enabled; }
    QStringList Lines() const { return m_lines; }
    void setLines(const QStringList &lines) { m_lines = lines; }
    int MemoHeight() const { return m_memoHeight; }
    void setMemoHeight(int height) { m_memoHeight = height; }
    SetupCtrls::TAnchors FinalAnchors() const { return m_finalAnchors; }
    void setFinalAnchors(SetupCtrls::TAnchors anchors);
    SetupCtrls::TAnchors Anchors() const { return m_anchors; }
    void setAnchors(SetupCtrls::TAnchors anchors);
    bool InPopup() const { return m_inPopup; }
    // Marked by the popup window once it has become the panel's parent.
    void setInPopup() { m_inPopup = true; }
    TColor Color() const { return m_color; }
    void setColor(TColor color);
    int Tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // Makes jumper the only closed two-pin jumper among the panel's direct children.
    void RadioSelect(TTwoJumper *jumper);

    const TRadioPanelChangeEvent &onRadioChange() const { return m_onRadioChange; }
    void setOnRadioChange(TRadioPanelChangeEvent handler) { m_onRadioChange = std::move(handler); }
    const TNotifyEvent &onActivate() const { return m_onActivate; }
    void setOnActivate(TNotifyEvent handler) { m_onActivate = std::move(handler); }
    const TNotifyEvent &onDeactivate() const { return m_onDeactivate; }
    void setOnDeactivate(TNotifyEvent handler) { m_onDeactivate = std::move(handler); }
    // Raised when the keyboard focus moves into the panel from a control outside it.
    const TNotifyEvent &onEnter() const { return m_onEnter; }
    void setOnEnter(TNotifyEvent handler) { m_onEnter = std::move(handler); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void focusMoved(QWidget *now);

    bool m_radioEnabled = false;
    TRadioPanelChangeEvent m_onRadioChange;
    QStringList m_lines;
    int m_memoHeight = 58;
    TNotifyEvent m_onActivate;
    TNotifyEvent m_onDeactivate;
    SetupCtrls::TAnchors m_finalAnchors = SetupCtrls::akLeft | SetupCtrls::akTop;
    SetupCtrls::TAnchors m_anchors = SetupCtrls::akLeft | SetupCtrls::akTop;
    bool m_inPopup = false;
    TColor m_color = clBtnFace;
    int m_tag = 0;
    bool m_focusInside = false;
    QMetaObject::Connection m_focusWatch;
    TNotifyEvent m_onEnter;
};
