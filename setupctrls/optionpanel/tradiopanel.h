#pragma once

#include "componentmodel/controltypes.h"

#include <QHash>
#include <QStringList>
#include <QWidget>

class TTwoJumper;

// One option group: its jumper drawings, the controls that pick its value, and its explanatory
// text. Hidden on the setup window; a marker circle's popup takes it in for good when it opens.
// It listens to the clicks of the two-pin jumpers placed directly in it, for the radio grouping.
class TRadioPanel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool RadioEnabled READ RadioEnabled WRITE setRadioEnabled NOTIFY radioEnabledChanged)
    Q_PROPERTY(QStringList Lines READ Lines WRITE setLines NOTIFY linesChanged)
    Q_PROPERTY(int MemoHeight READ MemoHeight WRITE setMemoHeight NOTIFY memoHeightChanged)
    Q_PROPERTY(SetupCtrls::TAnchors FinalAnchors READ FinalAnchors WRITE setFinalAnchors NOTIFY
                   finalAnchorsChanged)
    Q_PROPERTY(SetupCtrls::TAnchors Anchors READ Anchors WRITE setAnchors NOTIFY anchorsChanged)
    Q_PROPERTY(bool InPopup READ InPopup NOTIFY inPopupChanged)
    Q_PROPERTY(TColor Color READ Color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(int Tag READ Tag WRITE setTag)

public:
    using TRadioPanelChangeEvent = std::function<void(QObject *Sender)>;

    explicit TRadioPanel(QWidget *parent = nullptr);
    ~TRadioPanel() override;

    bool RadioEnabled() const { return m_radioEnabled; }
    void setRadioEnabled(bool enabled);
    QStringList Lines() const { return m_lines; }
    void setLines(const QStringList &lines);
    int MemoHeight() const { return m_memoHeight; }
    void setMemoHeight(int height);
    SetupCtrls::TAnchors FinalAnchors() const { return m_finalAnchors; }
    void setFinalAnchors(SetupCtrls::TAnchors anchors);
    SetupCtrls::TAnchors Anchors() const { return m_anchors; }
    void setAnchors(SetupCtrls::TAnchors anchors);
    bool InPopup() const { return m_inPopup; }
    // Marked by the popup window once it has become the panel's parent.
    void setInPopup();
    TColor Color() const { return m_color; }
    void setColor(TColor color);
    int Tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // Makes jumper the only closed two-pin jumper among the panel's direct children. Run for
    // a click of a two-pin jumper in the panel while RadioEnabled is on.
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

signals:
    void radioEnabledChanged(bool enabled);
    void linesChanged(const QStringList &lines);
    void memoHeightChanged(int height);
    void finalAnchorsChanged(SetupCtrls::TAnchors anchors);
    void anchorsChanged(SetupCtrls::TAnchors anchors);
    void inPopupChanged(bool inPopup);
    void colorChanged(TColor color);

protected:
    void paintEvent(QPaintEvent *event) override;
    void childEvent(QChildEvent *event) override;

private:
    void focusMoved(QWidget *now);
    void listenTo(QObject *child);
    void jumperClicked(TTwoJumper *jumper);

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
    // The two-pin jumpers directly in the panel whose clicks it hears.
    QHash<const QObject *, QMetaObject::Connection> m_jumpers;
};
