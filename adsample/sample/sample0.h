#pragma once

#include "tupdown.h"

#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QTimer;

namespace Ui {
class TMainFomr;
}

// The sample window: type the card's base address, press Begin, and every analog input is
// shown in volts once a second while the two up/down controls set the two analog outputs.
class TMainFomr : public QWidget
{
    Q_OBJECT

public:
    explicit TMainFomr(QWidget *parent = nullptr);
    ~TMainFomr() override;

    // Number of inputs polled (16 or 8, 0 before the first Begin) and the DAC step counts.
    int channelCount() const { return m_channelCount; }
    double dac0Step() const { return m_dac0Step; }
    double dac1Step() const { return m_dac1Step; }

    QTimer *timer() const { return m_timer; }
    QLineEdit *channelEdit(int channel) const;

public slots:
    void FormActivate();
    void BeginBTNClick();
    void Timer1Timer();
    void dac0SpinClick(TUpDown::TUDBtnType button);
    void dac1SPINClick(TUpDown::TUDBtnType button);
    void StopClick();

protected:
    void changeEvent(QEvent *event) override;

private:
    // Ends the handler when the port library has refused access; tells the user the first time.
    void checkPortAccess();
    void showPortState();

    std::unique_ptr<Ui::TMainFomr> m_ui;
    QTimer *m_timer;
    QLabel *m_portBadge;
    bool m_activated = false;
    bool m_portErrorReported = false;
    int m_channelCount = 0;
    double m_dac0Step = 0;
    double m_dac1Step = 0;
};
