#pragma once

#include "jumperrules.h"
#include "settingsview.h"

#include <QList>
#include <QMainWindow>
#include <array>
#include <memory>

namespace Ui {
class TMainForm;
}
class QComboBox;
class TTwoJumper;
class TThreeJumper;
class TRadioPanel;
class TSetupSupporter;

// The setup window of the VX-8212: nine option groups whose values (a typed base address or a
// chosen list item) and jumper drawings follow each other both ways, by the rules of the jumper
// model.
class TMainForm : public QMainWindow, public SettingsView
{
    Q_OBJECT

public:
    explicit TMainForm(QWidget *parent = nullptr);
    ~TMainForm() override;

    // The two-pin IRQ jumpers in the order of the IRQ list's items 1 to 11.
    const QList<TTwoJumper *> &IRQJumpers() const { return m_irqJumpers; }
    // The setup supporter: title line, help and technical-support windows.
    TSetupSupporter *SetSup() const { return m_setSup; }

    CardSettings settingsShown() const override;
    QString baseAddressTyped() const override;
    QString baseAddressTypedAfterZero() const override;
    void applySettings(const CardSettings &settings) override;

public slots:
    void FormCreate(QObject *Sender);
    void Exit2Click(QObject *Sender);
    void BaseEditChange(QObject *Sender);
    void BaseJumperClick(QObject *Sender);
    void IRQComboChange(QObject *Sender);
    void IRQJumperClick(QObject *Sender);
    void IRQPanelEnter(QObject *Sender);
    void DACRangeBoxAChange(QObject *Sender);
    void DACRangeBoxBChange(QObject *Sender);
    void DARangeJumperAClick(QObject *Sender);
    void DARangeJumperBClick(QObject *Sender);
    void DACRangePanelEnter(QObject *Sender);
    void SEDiffBoxChange(QObject *Sender);
    void SeDiffClick(QObject *Sender);
    void SEDiffPanelEnter(QObject *Sender);
    void ADRangeBoxChange(QObject *Sender);
    void ADRangeJumperU0Click(QObject *Sender);
    void ADRangeJumperU1Click(QObject *Sender);
    void ADRangeJumperA0Click(QObject *Sender);
    void ADRangeJumperA1Click(QObject *Sender);
    void ADRangePanelEnter(QObject *Sender);
    void ComboBox1Change(QObject *Sender);
    void powerJumper1Click(QObject *Sender);
    void Howtousethisprogram1Click(QObject *Sender);
    void TechnicalSupport1Click(QObject *Sender);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // One DAC output's range: its list and its two jumpers. The layout's names say little:
    // DARangeJumperA5 (B5) is the 0-10 V jumper, DARangeJumperAA (BA) the 0-5 V one.
    struct DacRangeControls
    {
        QComboBox *box;
        TTwoJumper *tenVolt;
        TTwoJumper *fiveVolt;
    };
    DacRangeControls dacRangeA() const;
    DacRangeControls dacRangeB() const;
    void drawDacJumpersForChoice(const DacRangeControls &dac);
    static void chooseDacRangeOfJumper(const DacRangeControls &dac, QObject *jumper);
    static int dacRangeItemDrawn(const DacRangeControls &dac);
    // The power group: ComboBox1 is its list, powerJumper1 and powerJumper2 its two jumpers.
    void drawPowerJumpersForChoice();
    void choosePowerItemAfterClick();
    void showSupporterWindow(QWidget *window);

    void linkBoardView();
    void finishLayout();
    void loadTimerJumperDrawing();
    void nameJumpers();
    void connectHandlers();
    void createSetSup();
    void powerTextEdited(const QString &text);
    std::array<TTwoJumper *, 5> baseJumpers() const; // address bit 5 first
    jumpermodel::AdRangeCaps adRangeShown() const;
    void showAdRange(const jumpermodel::AdRangeCaps &caps);
    void adRangeJumperClicked(TThreeJumper *clicked, TThreeJumper *partner,
                              jumpermodel::AdPair pair);
    void selectAdRangeFromJumpers();

    std::unique_ptr<Ui::TMainForm> ui;
    QList<TTwoJumper *> m_irqJumpers;
    TSetupSupporter *m_setSup = nullptr;
    bool m_zeroPutBack = false; // the base entry's text begins with the "0" put into it
};
