#pragma once

#include "selftest.h"

#include <QDialog>
#include <QTimer>

#include <memory>

class QChart;
class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QValueAxis;
class QVBoxLayout;

// The window of the analog self-test: it names the card's address and what the test drives, lets
// the user say which DAC is wired back to which input, and runs the test after a click on Run,
// one step per turn of the event loop, so that the window stays responsive. It shows the
// progress, a chart of each sweep's error against the written volts with the tolerance band, and
// the verdicts, told by word and mark as well as colour. Closing it during a run stops the test,
// which sets both DACs to 0 V.
class TSelfTestForm : public QDialog
{
    Q_OBJECT

public:
    // Narrower than this, the chart's axis labels crowd; lower, the contents scroll.
    static constexpr QSize SmallestSize{480, 420};

    // card: the card at the address to test, its configuration read.
    explicit TSelfTestForm(const cardsession::Configuration &card, QWidget *parent = nullptr);
    ~TSelfTestForm() override;

    // The loops the user has chosen.
    QList<selftest::Loop> loops() const;
    bool isRunning() const { return m_test != nullptr; }
    // The report of the latest run, once one has ended.
    const selftest::Report *lastReport() const { return m_report.get(); }

    QCheckBox *loopCheck(int dac) const { return m_loopCheck[dac]; }
    QSpinBox *loopInput(int dac) const { return m_loopInput[dac]; }
    QPushButton *runButton() const { return m_run; }
    QLabel *statement() const { return m_statement; }
    QLabel *summary() const { return m_summary; }
    QChart *chart() const { return m_chart; }
    QProgressBar *progress() const { return m_progress; }

    void run();
    // Escape and Close end a run before the window goes.
    void done(int result) override;

signals:
    // Before the test first talks to the card, and once it has ended or stopped: the window that
    // polls the card holds its polls in between.
    void runStarted();
    void runEnded();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void step();
    void finish();
    void showStatement();
    void showReport(const selftest::Report &report);
    void chartSweeps(const selftest::Report &report);

    cardsession::Configuration m_card;
    int m_channelCount;
    QLabel *m_statement;
    QCheckBox *m_loopCheck[2];
    QSpinBox *m_loopInput[2];
    QDoubleSpinBox *m_tolerance;
    QPushButton *m_run;
    QProgressBar *m_progress;
    QChart *m_chart;
    QValueAxis *m_voltsAxis;
    QValueAxis *m_errorAxis;
    QVBoxLayout *m_verdicts;
    QLabel *m_summary;
    QPlainTextEdit *m_details;
    QTimer m_stepTimer;
    std::unique_ptr<selftest::Test> m_test;
    std::unique_ptr<selftest::Report> m_report;
};
