#pragma once

#include "cardsession.h"

#include <QList>
#include <QString>

#include <functional>

class QDialog;
class QWidget;

// The two windows that draw charts: the chart of the inputs and the self-test. They are built in
// a module of their own with the chart library, which the program loads the first time one of
// them opens, so that a run that never opens them never loads the chart library.
class ChartWindows
{
public:
    virtual ~ChartWindows() = default;

    // A chart window (TChartForm) with no readings yet.
    virtual QWidget *newChartForm(QWidget *parent) = 0;
    virtual void addReadings(QWidget *chartForm, const QList<cardsession::Reading> &readings) = 0;
    virtual void addReading(QWidget *chartForm, const cardsession::Reading &reading) = 0;
    virtual void clearReadings(QWidget *chartForm) = 0;

    // A self-test window (TSelfTestForm) for the card, its configuration read. runStarted and
    // runEnded are called, while the parent lives, before each run first talks to the card and
    // once it has ended.
    virtual QDialog *newSelfTestForm(const cardsession::Configuration &card, QWidget *parent,
                                     std::function<void()> runStarted,
                                     std::function<void()> runEnded) = 0;
    // Whether the self-test window's test is running.
    virtual bool selfTestRunning(const QDialog *selfTestForm) const = 0;
};

namespace chartwindows {

// The chart windows: those linked into the program if it was built with them, else those of the
// module beside the program, loaded on the first call. Null, with why in error, when the module
// cannot be loaded; a later call tries again.
ChartWindows *load(QString &error);

// Where the program looks for the module.
QString modulePath();

} // namespace chartwindows

// The entry point of the windows' module, which the program looks up by this name.
extern "C" ChartWindows *adsampleChartWindows();
