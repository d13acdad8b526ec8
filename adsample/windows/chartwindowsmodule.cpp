/*
 * Puts the chart and self-test forms behind the ChartWindows interface, so that a caller handles
 * them only as plain QWidget and QDialog pointers. The caller fetches the one shared object from
 * adsampleChartWindows, has it make a window, and passes that window back to the same object for
 * each later call on it.
 */
#include "chartform.h"
#include "chartwindows.h"
#include "selftestform.h"

namespace {

class Windows final : public ChartWindows
{
public:
    QWidget *newChartForm(QWidget *parent) override { return new TChartForm(parent); }
    void addReadings(QWidget *chartForm, const QList<cardsession::Reading> &readings) override
    {
        // The cast is unchecked, so the widget must be one that newChartForm returned.
        static_cast<TChartForm *>(chartForm)->addReadings(readings);
    }
    void addReading(QWidget *chartForm, const cardsession::Reading &reading) override
    {
        static_cast<TChartForm *>(chartForm)->addReading(reading);
    }
    void clearReadings(QWidget *chartForm) override
    {
        static_cast<TChartForm *>(chartForm)->clearReadings();
    }

    QDialog *newSelfTestForm(const cardsession::Configuration &card, QWidget *parent,
                             std::function<void()> runStarted,
                             std::function<void()> runEnded) override
    {
        auto *form = new TSelfTestForm(card, parent);
        // Called for as long as the parent, which they serve, lives.
        QObject *context = parent ? static_cast<QObject *>(parent) : form;
        QObject::connect(form, &TSelfTestForm::runStarted, context, std::move(runStarted));
        QObject::connect(form, &TSelfTestForm::runEnded, context, std::move(runEnded));
        return form;
    }
    bool selfTestRunning(const QDialog *selfTestForm) const override
    {
        return static_cast<const TSelfTestForm *>(selfTestForm)->isRunning();
    }
};

} // namespace

// C linkage keeps the name unmangled and default visibility exports it, as a lookup by name needs.
extern "C" __attribute__((visibility("default"))) ChartWindows *adsampleChartWindows()
{
    // Built on the first call and owned here; callers must not delete it.
    static Windows windows;
    return &windows;
}
