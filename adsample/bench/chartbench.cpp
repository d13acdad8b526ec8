// Measures what a poll costs the chart window as its history grows: readings one second apart,
// fed through the chart's own interface (and kept by the session's history, as the program
// keeps them) with a clock that runs as fast as the polls can go. Not a test.
//
//   adsample_chartbench cpu                 CPU per poll and memory at 1 to 5 and 55 to 60 min
//   adsample_chartbench instructions        polls at 1 and 60 min between callgrind's toggles
//   adsample_chartbench picture FILE MINUTES SPAN [HIDDEN]   the window as a PNG
//
// scripts/chart-bench.sh runs the first two and prints the figures beside their goals.
#include "chartform.h"
#include "readinghistory.h"

#include <QApplication>
#include <QByteArray>
#include <QLegendMarker>

#include <valgrind/callgrind.h>

#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

// The first reading's time: fixed, so that two runs draw the same axis labels.
const QDateTime Start = QDateTime(QDate(2026, 5, 4), QTime(9, 0, 0));

// Slow waves a little apart per channel, with a spike now and then, as inputs wired to a rig.
cardsession::Reading readingAt(int second)
{
    cardsession::Reading r;
    r.time = Start.addSecs(second);
    r.channels = cardsession::MaxChannels;
    for (int k = 0; k < cardsession::MaxChannels; ++k) {
        double v = (k - 8) * 0.625 + 0.3 * std::sin(second / 7.0 + k);
        if ((second * (k + 3)) % 97 == 0)
            v += 2.0;
        r.volts[k] = v;
    }
    return r;
}

class Run
{
public:
    Run()
    {
        m_chart.show();
        QCoreApplication::processEvents();
    }

    // The history up to (not including) second, in one go, as a chart opened late gets it.
    void fillTo(int second)
    {
        QList<cardsession::Reading> readings;
        for (; m_next < second; ++m_next) {
            readings.append(readingAt(m_next));
            m_history.append(readings.constLast());
        }
        m_chart.addReadings(readings);
        QCoreApplication::processEvents();
    }

    // One poll as the program's window makes it: the reading kept and handed to the chart,
    // then the window painted.
    void poll()
    {
        update();
        paint();
    }
    void update()
    {
        const cardsession::Reading reading = readingAt(m_next++);
        m_history.append(reading);
        m_chart.addReading(reading);
    }
    void paint()
    {
        m_chart.repaint();
        QCoreApplication::processEvents();
    }

    int next() const { return m_next; }
    TChartForm &chart() { return m_chart; }

private:
    TChartForm m_chart;
    ReadingHistory m_history{TChartForm::KeptSeconds};
    int m_next = 0;
};

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The resident memory in MB, from the kernel's account of the process.
double residentMB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

// CPU seconds per poll for the polls up to second.
double pollsTo(Run &run, int second)
{
    const int from = run.next();
    const double start = cpuSeconds();
    while (run.next() < second)
        run.poll();
    return (cpuSeconds() - start) / (second - from);
}

int cpu()
{
    Run run;
    run.fillTo(60);
    const double early = pollsTo(run, 300);
    const double earlyMB = residentMB();
    run.fillTo(55 * 60);
    const double late = pollsTo(run, 3600);
    const double lateMB = residentMB();
    std::printf("cpu_per_poll_ms_min1to5 %.3f\n", early * 1e3);
    std::printf("cpu_per_poll_ms_min55to60 %.3f\n", late * 1e3);
    std::printf("rss_mb_min5 %.1f\n", earlyMB);
    std::printf("rss_mb_min60 %.1f\n", lateMB);
    return 0;
}

// The resident memory every half hour over MINUTES of polls once a second, each reading handed
// to the chart and the window painted: flat once the chart's hour of history is full.
int memory(int minutes)
{
    Run run;
    for (int half = 1; half <= (minutes + 29) / 30; ++half) {
        while (run.next() < std::min(half * 30, minutes) * 60)
            run.poll();
        std::printf("rss_mb_min%d %.1f\n", run.next() / 60, residentMB());
        std::fflush(stdout);
    }
    return 0;
}

// The instructions of the chart's share of a poll (the reading handed to it) and of painting
// the window afterwards, each collected on its own, at one minute and at an hour of history.
// Only these polls run instrumented, so that filling the history does not take valgrind's time.
void collectPolls(Run &run, int polls, const char *history)
{
    run.poll();
    CALLGRIND_START_INSTRUMENTATION;
    const QByteArray update = QByteArray("chart update at ") + history;
    const QByteArray paint = QByteArray("window paint at ") + history;
    CALLGRIND_ZERO_STATS;
    for (int i = 0; i < polls; ++i) {
        CALLGRIND_TOGGLE_COLLECT;
        run.update();
        CALLGRIND_TOGGLE_COLLECT;
        run.paint();
    }
    CALLGRIND_DUMP_STATS_AT(update.constData());
    for (int i = 0; i < polls; ++i) {
        run.update();
        CALLGRIND_TOGGLE_COLLECT;
        run.paint();
        CALLGRIND_TOGGLE_COLLECT;
    }
    CALLGRIND_DUMP_STATS_AT(paint.constData());
    CALLGRIND_STOP_INSTRUMENTATION;
}

int instructions(int polls)
{
    Run run;
    run.fillTo(60);
    collectPolls(run, polls, "1 min");
    run.fillTo(3600);
    collectPolls(run, polls, "60 min");
    std::printf("polls %d\n", polls);
    return 0;
}

int picture(const QString &file, int minutes, int span, int hidden)
{
    Run run;
    run.chart().setSpanSeconds(span);
    run.fillTo(minutes * 60);
    run.poll();
    if (hidden >= 0)
        emit run.chart().legendMarker(hidden)->clicked();
    QCoreApplication::processEvents();
    if (!run.chart().grab().save(file)) {
        std::fprintf(stderr, "adsample_chartbench: cannot write %s\n", qPrintable(file));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.value(0) == QLatin1String("cpu"))
        return cpu();
    if (args.value(0) == QLatin1String("instructions"))
        return instructions(args.size() > 1 ? std::max(1, args[1].toInt()) : 10);
    if (args.value(0) == QLatin1String("memory"))
        return memory(args.size() > 1 ? std::max(1, args[1].toInt()) : 180);
    if (args.value(0) == QLatin1String("picture") && args.size() >= 4)
        return picture(args[1], args[2].toInt(), args[3].toInt(),
                       args.size() > 4 ? args[4].toInt() : -1);
    std::fprintf(stderr,
                 "usage: adsample_chartbench cpu | instructions [POLLS] | memory [MINUTES] | "
                 "picture FILE MINUTES SPAN [HIDDEN]\n");
    return 2;
}
