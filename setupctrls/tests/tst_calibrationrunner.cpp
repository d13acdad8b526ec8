// The calibration runner on its own: no timer, each pass run by the test as the supporter's tick
// would run it, and the question answered as a user would.
#include "messageboxanswerer.h"
#include "supporter/calibrationrunner.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

namespace {

// One entry's controls in a shown window. The window must be visible, since isVisible is false for
// a child of a hidden window and the check on the hidden label would then prove nothing.
struct RunnerHost
{
    RunnerHost()
    {
        window.resize(400, 300);
        list = new QListWidget(&window);
        button = new QPushButton(QStringLiteral("Run"), &window);
        hide = new QLabel(QStringLiteral("Press Run"), &window);
        window.show();
    }

    // Builds a new list at each call around the same three controls, so the test can go on
    // checking them through its own pointers.
    QList<TCalibEntry> entries() const { return {{list, button, hide}}; }

    QWidget window;
    QListWidget *list;
    QPushButton *button;
    QLabel *hide;
};

} // namespace

class tst_CalibrationRunner : public QObject
{
    Q_OBJECT

private slots:
    // Three passes cover the three outcomes: a channel answers, none answers and Retry is chosen,
    // none answers and Cancel is chosen. The signal count is checked after each, so an extra or
    // missing change shows at once.
    void passesRunWhenAskedAndEveryChangeOfTheRunIsSignalled()
    {
        RunnerHost host;
        QObject owner;
        // The owner is the runner's parent and deletes it. It is also the sender that the handlers
        // are given.
        auto *runner = new CalibrationRunner(&owner);
        QCOMPARE(runner->parent(), &owner);
        runner->setChannels(3);
        QList<QObject *> senders;
        int begun = 0;
        runner->setOnBeginCalib([&](QObject *Sender) {
            senders.append(Sender);
            ++begun;
        });
        // Channel 1 answers in the first pass only.
        runner->setOnGetCalibString([&](QObject *Sender, quint8 channel, bool &allBad) {
            senders.append(Sender);
            // The begin event has already raised the counter, so this holds in the first pass
            // alone; later passes leave the flag set and lead to the question.
            if (begun == 1 && channel == 1)
                allBad = false;
            return QStringLiteral("pass %1").arg(begun);
        });
        // Expected signals: one for the start, two for the Retry (off, then on again) and one for
        // the Cancel, four in all.
        QSignalSpy changes(runner, &CalibrationRunner::calibratingChanged);

        runner->StartCalibration(host.entries());
        QVERIFY(runner->Calibrating());
        QCOMPARE(changes.size(), 1);
        runner->SetCalibrating(true); // an equal value changes nothing
        QCOMPARE(changes.size(), 1);
        QCOMPARE(begun, 0); // the runner has no timer: nothing runs until a pass is asked for
        QCOMPARE(host.list->count(), 3);
        QCOMPARE(host.button->text(), QStringLiteral("Stop"));

        QString error;
        QVERIFY(runner->runPass(error));
        QCOMPARE(begun, 1);
        QVERIFY(runner->Calibrating());
        QCOMPARE(changes.size(), 1);
        QVERIFY(!host.hide->isVisible());
        for (int ch = 0; ch < 3; ++ch)
            QCOMPARE(host.list->item(ch)->text(), QStringLiteral("Channel %1\tpass 1").arg(ch));
        // One begin event and three channels make four calls, each with the owner as sender.
        QCOMPARE(senders, QList<QObject *>(4, &owner));

        // No channel answers: the run stops before the question is asked, goes on after Retry
        // and stops for good after Cancel.
        MessageBoxAnswerer answerer; // answered from the watch, once it has looked
        QList<QMessageBox::StandardButton> replies{QMessageBox::Retry, QMessageBox::Cancel};
        QList<bool> calibratingUnderBox;
        QTimer watch;
        connect(&watch, &QTimer::timeout, &answerer, [&] {
            // Each box is looked at once. With one box recorded and one look taken the sizes are
            // equal, and the watch waits until the answerer has recorded the second.
            if (answerer.openBoxes() != 1 || calibratingUnderBox.size() >= answerer.seen().size() ||
                replies.isEmpty())
                return;
            calibratingUnderBox.append(runner->Calibrating());
            answerer.answer(replies.takeFirst());
        });
        watch.start(5);
        // runPass returns only after the question is answered. The watch and the answerer run on
        // timers, inside the box's own event loop.
        QVERIFY(runner->runPass(error));
        QCOMPARE(begun, 2);
        QVERIFY(runner->Calibrating());
        QCOMPARE(changes.size(), 3);
        QCOMPARE(changes.at(1).first().toBool(), false);
        QCOMPARE(changes.at(2).first().toBool(), true);
        QVERIFY(runner->runPass(error));
        QCOMPARE(begun, 3);
        QVERIFY(!runner->Calibrating());
        QCOMPARE(changes.size(), 4);
        QCOMPARE(changes.at(3).first().toBool(), false);
        QCOMPARE(answerer.seen().size(), 2);
        QCOMPARE(calibratingUnderBox, (QList<bool>{false, false}));
        QCOMPARE(host.list->item(2)->text(), QStringLiteral("Channel 2\tpass 3"));
        QCOMPARE(host.button->text(), QStringLiteral("Start"));
    }

    // A run without entries still asks its channels. Clearing the flag matters here: a question
    // would hold runPass, as nothing in this test answers it.
    void withoutAnOwnerTheRunnerIsTheSender()
    {
        CalibrationRunner runner;
        QObject *sender = nullptr;
        runner.setChannels(1);
        runner.setOnGetCalibString([&](QObject *Sender, quint8, bool &allBad) {
            sender = Sender;
            allBad = false;
            return QString();
        });
        runner.StartCalibration({});
        QString error;
        QVERIFY(runner.runPass(error));
        QCOMPARE(sender, &runner);
    }

    // The handler leaves the flag set, so the pass asks and the queued Cancel stops the run. The
    // button must keep both its caption and the host's own click handler throughout.
    void withoutChangeButtonsStoppingLeavesTheButtonsAlone()
    {
        RunnerHost host;
        CalibrationRunner runner;
        runner.setChangeButtons(false);
        runner.setOnGetCalibString([](QObject *, quint8, bool &) { return QString(); });
        int hostClicks = 0;
        // The host's handler is in place before the run starts, so the click at the end shows
        // whether the run replaced it.
        setButtonOnClick(host.button, [&](QObject *) { ++hostClicks; });
        MessageBoxAnswerer answerer;
        answerer.answer(QMessageBox::Cancel);
        runner.StartCalibration(host.entries());
        QString error;
        QVERIFY(runner.runPass(error));
        QVERIFY(!runner.Calibrating());
        QTRY_COMPARE(answerer.openBoxes(), 0);
        QCOMPARE(host.button->text(), QStringLiteral("Run"));
        QTest::mouseClick(host.button, Qt::LeftButton);
        QCOMPARE(hostClicks, 1);
    }

    // Starting the run gives the button the caption Stop and the runner's click action. The button
    // belongs to the window and outlives the runner, so a later click must not reach the destroyed
    // object.
    void stopButtonOutlivingTheRunnerDoesNothing()
    {
        RunnerHost host;
        auto runner = std::make_unique<CalibrationRunner>();
        runner->StartCalibration(host.entries());
        QCOMPARE(host.button->text(), QStringLiteral("Stop"));
        // The runner is destroyed in the middle of a run, without a stop, so the caption stays at
        // Stop.
        runner.reset();
        QTest::mouseClick(host.button, Qt::LeftButton);
        QCOMPARE(host.button->text(), QStringLiteral("Stop"));
    }
};

QTEST_MAIN(tst_CalibrationRunner)
#include "tst_calibrationrunner.moc"
