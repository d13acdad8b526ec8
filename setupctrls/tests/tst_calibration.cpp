// Calibration runs of the setup supporter, passes following on its timer, driven by a small host
// window with two calibration entries (result list, run button, hide control), and message boxes
// answered as a user would.
#include "messageboxanswerer.h"
#include "supporter/tsetupsupporter.h"

#include <QListWidget>
#include <QPushButton>
#include <QtTest>
#include <stdexcept>

namespace {

// A shown window with two entries, whose list, button and label are children of the window and go
// with it. Each test makes its own, so no run, handler or changed caption carries over to the next
// case.
struct CalibHost
{
    CalibHost()
    {
        window.resize(400, 300);
        for (int i = 0; i < 2; ++i) {
            auto *list = new QListWidget(&window);
            auto *button = new QPushButton(QStringLiteral("Run"), &window);
            auto *hide = new QLabel(QStringLiteral("Press Run"), &window);
            entries.append({list, button, hide});
        }
        supporter = new TSetupSupporter(&window);
        window.show();
    }

    // The timer is reached by its object name, since the tests must see whether it is running.
    // findChild returns null when no timer under the supporter has that name, and the tests use
    // the result unchecked.
    QTimer *timer() const
    {
        return supporter->findChild<QTimer *>(QStringLiteral("SupporterTimer"));
    }

    QWidget window;
    QList<TCalibEntry> entries;
    TSetupSupporter *supporter;
};

} // namespace

// Each test starts a run with StartCalibration and lets the supporter's own timer carry it on. The
// checks therefore wait with QTRY macros, which process events, and read the counters that the
// handlers keep.
class tst_Calibration : public QObject
{
    Q_OBJECT

private slots:
    // A row with answers describes a run that ends, and its pass count is exact. A row without
    // answers describes a run that goes on, and its pass count is the least to wait for.
    void passesFillEveryListAndAskWhenNoChannelAnswers_data()
    {
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("answeringChannel"); // -1: none answers
        QTest::addColumn<bool>("withEntries");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<int>("passes");

        using B = QMessageBox;
        // Channel 5 clears the flag, so no question is due although channels 0 to 4 left it set.
        QTest::newRow("channel 5 answers: the run goes on") << 8 << 5 << true << QList<int>{} << 3;
        // With no channels the handler is never called, nothing clears the flag, and the question
        // follows the first pass.
        QTest::newRow("no channels: asked at once")
            << 0 << -1 << true << QList<int>{B::Cancel} << 1;
        // Each Retry brings one more pass and one more question: three retries and the Cancel make
        // four of both.
        QTest::newRow("retry three times, then cancel")
            << 8 << -1 << true << QList<int>{B::Retry, B::Retry, B::Retry, B::Cancel} << 4;
        QTest::newRow("Esc stops like Cancel") << 4 << -1 << true << QList<int>{B::Escape} << 1;
        QTest::newRow("no entries: events still asked")
            << 3 << -1 << false << QList<int>{B::Retry, B::Cancel} << 2;
    }

    // The handlers count passes and questions while the answerer deals with the boxes. Afterwards
    // the test compares the counters, the first box and the state of both entries with the row.
    void passesFillEveryListAndAskWhenNoChannelAnswers()
    {
        QFETCH(int, channels);
        QFETCH(int, answeringChannel);
        QFETCH(bool, withEntries);
        QFETCH(QList<int>, answers);
        QFETCH(int, passes);

        CalibHost host;
        host.supporter->setChannels(quint8(channels));
        int begun = 0;
        QList<int> asked;
        host.supporter->setOnBeginCalib([&](QObject *) { ++begun; });
        host.supporter->setOnGetCalibString([&](QObject *Sender, quint8 channel, bool &allBad) {
            // A failing QVERIFY returns without a value, which a lambda returning a string cannot
            // do, so a wrong sender is reported by throwing.
            if (Sender != host.supporter)
                throw std::logic_error("wrong sender");
            // A channel that answers clears the flag; later channels must see it cleared.
            if (channel == answeringChannel)
                allBad = false;
            asked.append(channel);
            // The text shows whether the flag was still set when the channel was asked, after its
            // own change: with channel 5 answering, channel 2 gives "2.5 V?" and channel 6 gives
            // "7.5 V".
            return QStringLiteral("%1 V%2").arg(channel * 1.25).arg(allBad ? "?" : "");
        });
        int startClicks = 0;
        host.supporter->setOnStartButtonClick([&](QObject *) { ++startClicks; });

        MessageBoxAnswerer answerer;
        // The answers are queued before the run starts, so each box finds its own waiting, in the
        // order of the row.
        for (int a : answers)
            answerer.answer(QMessageBox::StandardButton(a));
        host.supporter->StartCalibration(withEntries ? host.entries : QList<TCalibEntry>{});
        QVERIFY(host.supporter->Calibrating());

        if (answers.isEmpty()) {
            // The run has no end of its own here, so the test waits for a least number of passes
            // and then checks that no box has interrupted it.
            QTRY_VERIFY(begun >= passes);
            QVERIFY(host.supporter->Calibrating());
            QVERIFY(answerer.seen().isEmpty());
        } else {
            // All three conditions are needed. The runner's own test expects a run to be off while
            // its question is open, so the flag alone could end this wait at the first box, before
            // a Retry has taken effect.
            QTRY_VERIFY(!host.supporter->Calibrating() && answerer.openBoxes() == 0 &&
                        answerer.seen().size() == answers.size());
            QCOMPARE(begun, passes);
            QVERIFY(!host.timer()->isActive()); // no further pass follows
            const MessageBoxAnswerer::Box &box = answerer.seen().first();
            QCOMPARE(box.caption, QStringLiteral("Total A/D failure"));
            QCOMPARE(box.text, QStringLiteral("Total A/D failure. The card may not be installed, "
                                              "or it may be installed at a different base "
                                              "address."));
            QCOMPARE(box.buttons, QMessageBox::Retry | QMessageBox::Cancel);
            QCOMPARE(box.defaultButton, QMessageBox::Cancel);
            QCOMPARE(box.icon, QMessageBox::Warning);
            QVERIFY(box.onTop);
        }
        // In a run that ended, each pass asks each channel once, with or without entries: four
        // passes over 8 channels make 32 questions, and two over 3 channels make 6. A run still
        // going has no fixed total.
        if (!answers.isEmpty())
            QCOMPARE(asked.size(), passes * channels);

        for (const TCalibEntry &entry : std::as_const(host.entries)) {
            // The label is hidden only for entries handed to the run. In the row without entries
            // the host's controls must stay as they were made.
            QCOMPARE(entry.HideControl->isVisible(), !withEntries);
            if (!withEntries) {
                QCOMPARE(entry.RunButton->text(), QStringLiteral("Run"));
                continue;
            }
            QCOMPARE(entry.ResultList->count(), channels);
            for (int ch = 0; ch < channels; ++ch) {
                const bool cleared = answeringChannel >= 0 && ch >= answeringChannel;
                QCOMPARE(entry.ResultList->item(ch)->text(), QStringLiteral("Channel %1\t%2 V%3")
                                                                 .arg(ch)
                                                                 .arg(ch * 1.25)
                                                                 .arg(cleared ? "" : "?"));
            }
            // The caption tells what a click would do next. After a stopped run the button is
            // clicked as well, to show that it now reaches the host's start handler.
            if (answers.isEmpty()) {
                QCOMPARE(entry.RunButton->text(), QStringLiteral("Stop"));
            } else {
                QCOMPARE(entry.RunButton->text(), QStringLiteral("Start"));
                QTest::mouseClick(entry.RunButton, Qt::LeftButton);
            }
        }
        // Two entries give one click each. Without entries, or while the run goes on, the loop
        // clicked nothing.
        QCOMPARE(startClicks, withEntries && !answers.isEmpty() ? 2 : 0);
    }

    // The channel event is left unset on purpose. The first pass gets as far as the begin event,
    // then warns and stops the run, so one pass and one box are expected.
    void missingChannelEventStopsTheRunWithAWarning()
    {
        CalibHost host;
        int begun = 0;
        host.supporter->setOnBeginCalib([&](QObject *) { ++begun; });
        QList<QObject *> startSenders;
        host.supporter->setOnStartButtonClick(
            [&](QObject *Sender) { startSenders.append(Sender); });
        MessageBoxAnswerer answerer;
        answerer.answer(QMessageBox::Ok);
        host.supporter->StartCalibration(host.entries);
        QTRY_VERIFY(!host.supporter->Calibrating() && answerer.openBoxes() == 0 &&
                    answerer.seen().size() == 1);
        QCOMPARE(begun, 1);
        const MessageBoxAnswerer::Box &box = answerer.seen().first();
        QCOMPARE(box.caption, QStringLiteral("OnGetCalibString Not Assigned"));
        QCOMPARE(box.text,
                 QStringLiteral("Error: calibration begun, but OnGetCalibString isn't assigned."));
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(box.icon, QMessageBox::Warning);
        QVERIFY(box.onTop);
        QVERIFY(!host.timer()->isActive());
        // Nothing was hidden: the pass ended before that step. The buttons start runs again.
        QVERIFY(host.entries[0].HideControl->isVisible());
        for (const TCalibEntry &entry : std::as_const(host.entries)) {
            QCOMPARE(entry.RunButton->text(), QStringLiteral("Start"));
            QTest::mouseClick(entry.RunButton, Qt::LeftButton);
        }
        // The start event gets the clicked button as its sender, unlike the calibration events,
        // which get the supporter. The list also fixes the order, one call for each click.
        QCOMPARE(startSenders,
                 (QList<QObject *>{host.entries[0].RunButton, host.entries[1].RunButton}));
    }

    void stopButtonEndsTheRun_data()
    {
        QTest::addColumn<bool>("hostStopHandler");
        QTest::newRow("host's stop handler") << true;
        QTest::newRow("no stop handler: the button stops the run") << false;
    }

    // Both rows must end alike: whether the host's handler stops the run or the button does so by
    // itself, the run is off, the timer is idle and the buttons offer a new start.
    void stopButtonEndsTheRun()
    {
        QFETCH(bool, hostStopHandler);
        CalibHost host;
        // Clearing the flag keeps the failure question away; no answerer is present here to close
        // it.
        host.supporter->setOnGetCalibString([](QObject *, quint8, bool &allBad) {
            allBad = false;
            return QStringLiteral("ok");
        });
        QObject *stopSender = nullptr;
        if (hostStopHandler) {
            host.supporter->setOnStopButtonClick([&](QObject *Sender) {
                stopSender = Sender;
                host.supporter->StopCalibration();
            });
        }
        host.supporter->StartCalibration(host.entries);
        // The first check is made at once and uses item 7 without a null test. The list must
        // therefore have its lines as soon as StartCalibration returns, and the channel count, not
        // set here, must be at least 8.
        QTRY_COMPARE(host.entries[1].ResultList->item(7)->text(), QStringLiteral("Channel 7\tok"));
        QCOMPARE(host.entries[1].RunButton->text(), QStringLiteral("Stop"));
        QTest::mouseClick(host.entries[1].RunButton, Qt::LeftButton);
        QVERIFY(!host.supporter->Calibrating());
        QVERIFY(!host.timer()->isActive());
        // The second entry's button was clicked, but the run is shared, so the first entry's
        // button changes back too.
        QCOMPARE(host.entries[0].RunButton->text(), QStringLiteral("Start"));
        if (hostStopHandler)
            QCOMPARE(stopSender, host.entries[1].RunButton.data());
    }

    void errorInAPassIsReportedOnceWhileItsBoxIsOpen_data()
    {
        QTest::addColumn<bool>("listLosesLines");
        QTest::newRow("handler throws") << false;
        QTest::newRow("result list without the channel's line") << true;
    }

    // One failing pass is provoked in either of two ways, and its box is held open while further
    // ticks are delivered. The pass counter and the number of open boxes show whether a tick got
    // through.
    void errorInAPassIsReportedOnceWhileItsBoxIsOpen()
    {
        QFETCH(bool, listLosesLines);
        CalibHost host;
        int begun = 0;
        host.supporter->setOnBeginCalib([&](QObject *) {
            ++begun;
            if (listLosesLines && begun == 1)
                host.entries[0].ResultList->clear();
            if (listLosesLines && begun == 2) // the host puts its lines back
                for (int ch = 0; ch < 8; ++ch)
                    host.entries[0].ResultList->addItem(QString());
        });
        host.supporter->setOnGetCalibString([&](QObject *, quint8 channel, bool &allBad) {
            allBad = false;
            // Only channel 3 of the first pass fails, so the following passes can show that the
            // run recovers.
            if (!listLosesLines && begun == 1 && channel == 3)
                throw std::runtime_error("A/D converter timed out");
            return QStringLiteral("ok");
        });
        // The box runs its own event loop, so what happens while it is open is watched from
        // inside that loop. Qt does not re-enter a timer's slot, but a tick can still arrive
        // while the box is open (the host may restart the timer from another handler): ticks
        // delivered then must neither run a pass nor open another box.
        MessageBoxAnswerer answerer; // no answer yet: the box stays open
        // -1 means that no box has been looked at yet. The watch tests this value to do its work
        // once, and the wait below uses it to know that the work is done.
        int begunUnderBox = -1;
        int boxesUnderBox = -1;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, &answerer, [&] {
            if (answerer.openBoxes() == 0 || begunUnderBox >= 0)
                return;
            // The ticks are called directly, so the check does not depend on the timer firing
            // while the box is open.
            for (int tick = 0; tick < 3; ++tick)
                host.supporter->TimerTick();
            begunUnderBox = begun;
            boxesUnderBox = answerer.openBoxes();
            // The answer comes last: given earlier, it could close the box before the counts were
            // taken.
            answerer.answer(QMessageBox::Ok);
        });
        watch.start(5);
        host.supporter->StartCalibration(host.entries);
        QTRY_VERIFY(begunUnderBox >= 0 && answerer.openBoxes() == 0);
        QCOMPARE(answerer.seen().size(), 1);
        // The box shows the error's own text with a full stop added: "A/D converter timed out" was
        // thrown without one.
        const QString expected = listLosesLines ? QStringLiteral("List index out of bounds (0).")
                                                : QStringLiteral("A/D converter timed out.");
        QCOMPARE(answerer.seen().first().text, expected);
        QCOMPARE(answerer.seen().first().icon, QMessageBox::Critical);
        QCOMPARE(boxesUnderBox, 1);
        QCOMPARE(begunUnderBox, 1);
        // An error is not a stop: the run stays on after its box is closed, unlike a total failure
        // answered with Cancel.
        QVERIFY(host.supporter->Calibrating());

        // Once the box is closed the run goes on.
        answerer.answer(QMessageBox::Ok);
        QTRY_VERIFY(begun >= 3);
        QVERIFY(host.supporter->Calibrating());
        if (!listLosesLines)
            QCOMPARE(host.entries[0].ResultList->item(3)->text(), QStringLiteral("Channel 3\tok"));
        host.supporter->StopCalibration();
    }

    // The timer runs only when there is work for it. With a run on, writing the begin event starts
    // a new period, and writing null does so too.
    void writingTheBeginEventRestartsTheTimer()
    {
        CalibHost host;
        QVERIFY(!host.timer()->isActive());
        host.supporter->setOnBeginCalib([](QObject *) {});
        QVERIFY(!host.timer()->isActive()); // neither help nor a run is due
        host.supporter->SetCalibrating(true);
        QVERIFY(host.timer()->isActive());
        host.supporter->setOnBeginCalib(nullptr);
        QVERIFY(host.timer()->isActive());
        // remainingTime is -1 for a timer that is not active, so this check would also catch a
        // timer that the write had stopped.
        QCOMPARE(host.timer()->remainingTime() > 50, true); // a full period after the write
        host.supporter->SetCalibrating(false);
        QVERIFY(!host.timer()->isActive());
    }
};

QTEST_MAIN(tst_Calibration)
#include "tst_calibration.moc"
