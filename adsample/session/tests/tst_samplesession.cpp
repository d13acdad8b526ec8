/*
 * Drives a SampleSession over a simulated card through begin, poll, stop and the self-test hold,
 * and checks its signals, timer, history and outputs. The tests call poll themselves and run no
 * event loop, so the session's timer is only looked at and does not add polls of its own.
 * Announcements records the signals in order. The fixture comes before the session in each test,
 * and refusePorts later replaces the backend below a session that already exists.
 */
#include "samplesession.h"
#include "simfixture.h"

#include "portbackend.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// The same text goes into the refusing backend and into the expected announcement, so the test
// shows that it arrives unchanged.
const QString kRefusal = QStringLiteral("The ports are refused for this test.");

// The names of the session's announcements, in the order they came.
class Announcements
{
public:
    // The lambdas run directly within the emitting call, so names is complete when that call
    // returns. They keep the address of this object, so it must not be copied or moved, and no
    // signal may come after it is gone.
    explicit Announcements(SampleSession &session)
    {
        QObject::connect(&session, &SampleSession::begun, [this] { names << "begun"; });
        QObject::connect(&session, &SampleSession::historyCleared,
                         [this] { names << "historyCleared"; });
        QObject::connect(&session, &SampleSession::polled,
                         [this](const cardsession::Reading &) { names << "polled"; });
        QObject::connect(&session, &SampleSession::refused,
                         [this](const QString &refusal) { names << "refused: " + refusal; });
    }
    // Empties the list as it returns it, so each comparison sees only what came since the one
    // before.
    QStringList take() { return std::exchange(names, {}); }

    QStringList names;
};

void refusePorts()
{
    dalvex::installBackend(std::make_unique<dalvex::RefusedPorts>(kRefusal.toStdString(), true));
}

} // namespace

class TestSampleSession : public QObject
{
    Q_OBJECT

private slots:
    void beginAndPollsAreAnnouncedInOrder();
    void stepCountsSurviveStopAndBegin();
    void refusalStopsThePollsAndIsAnnounced_data();
    void refusalStopsThePollsAndIsAnnounced();
    void selfTestHoldsThePollsUntilItEnds_data();
    void selfTestHoldsThePollsUntilItEnds();
};

void TestSampleSession::beginAndPollsAreAnnouncedInOrder()
{
    SimulatedCardFixture sim(dalvex::CardConfig::builtIn());
    SampleSession session(60);
    Announcements heard(session);
    QVERIFY(!session.card());

    // Nothing is polled before Begin: no port of base 0 is touched.
    session.poll();
    QVERIFY(sim.ops().empty());
    QVERIFY(heard.take().isEmpty());

    QVERIFY(session.begin(0x300));
    QCOMPARE(heard.take(), (QStringList{"historyCleared", "begun"}));
    QVERIFY(session.timer()->isActive());
    QCOMPARE(session.timer()->interval(), 1000);
    QCOMPARE(session.channelCount(), 16);
    QCOMPARE(session.configuration().word, uint16_t(0x07));

    // The spy is attached after Begin and before the first poll, so polled[0] is the session's
    // first reading.
    QSignalSpy polled(&session, &SampleSession::polled);
    session.poll();
    session.poll();
    QCOMPARE(heard.take(), (QStringList{"polled", "polled"}));
    QCOMPARE(session.history().size(), 2);
    // The first poll read the inputs before any output was written; the second with 0 V.
    QVERIFY(!polled[0][0].value<cardsession::Reading>().dac0);
    // The optional tells an output of 0 V from one not yet written, which holds no value.
    QCOMPARE(polled[1][0].value<cardsession::Reading>().dac0, std::optional<double>(0.0));
    QVERIFY(session.timer()->isActive());

    // Begin again at the same card keeps the history; another address starts a new one.
    QVERIFY(session.begin(0x300));
    QCOMPARE(heard.take(), QStringList{"begun"});
    QCOMPARE(session.history().size(), 2);
    // The history survives Begin at the same address, but the outputs count as unknown again until
    // the next poll.
    QVERIFY(!session.outputs()[0]);
    QVERIFY(session.begin(0x310));
    QCOMPARE(heard.take(), (QStringList{"historyCleared", "begun"}));
    QVERIFY(session.history().isEmpty());
}

void TestSampleSession::stepCountsSurviveStopAndBegin()
{
    SimulatedCardFixture sim(dalvex::CardConfig::builtIn());
    SampleSession session(60);
    QVERIFY(session.begin(0x300));
    for (int i = 0; i < 3; ++i)
        session.stepDac(0, +1);
    // The steps run from 0 to 10 and wrap round at both ends.
    session.stepDac(1, -1); // from 0 down to the top step
    QCOMPARE(session.dacStep(0), 3.0);
    QCOMPARE(session.dacStep(1), 10.0);

    session.stop();
    QVERIFY(!session.timer()->isActive());
    QVERIFY(session.begin(0x300));
    QCOMPARE(session.dacStep(0), 3.0);
    QCOMPARE(session.dacStep(1), 10.0);

    // Stepping alone writes nothing the test can compare; the outputs are unknown after Begin
    // until this poll.
    session.poll();
    // 0.99 V a step on the 10 V outputs, as the codes nearest to them give it.
    const cardsession::Outputs &outputs = session.outputs();
    // Both must hold a value before they are dereferenced below.
    QVERIFY(outputs[0] && outputs[1]);
    QCOMPARE(*outputs[0], sim.card().dacCode(0) * 10.0 / 4096);
    QCOMPARE(*outputs[1], sim.card().dacCode(1) * 10.0 / 4096);
    // Three steps are 2.97 V, or 1216.512 codes, so codes 1216 and 1217 both lie within the
    // allowance of one code, about 0.0024 V.
    QVERIFY(qAbs(*outputs[0] - 2.97) <= 10.0 / 4096);
    QVERIFY(qAbs(*outputs[1] - 9.9) <= 10.0 / 4096);

    session.stepDac(1, +1); // past the top step back to 0
    QCOMPARE(session.dacStep(1), 0.0);
}

void TestSampleSession::refusalStopsThePollsAndIsAnnounced_data()
{
    QTest::addColumn<bool>("atBegin");
    QTest::newRow("at Begin") << true;
    QTest::newRow("at a poll") << false;
}

void TestSampleSession::refusalStopsThePollsAndIsAnnounced()
{
    QFETCH(bool, atBegin);
    SimulatedCardFixture sim(dalvex::CardConfig::builtIn());
    SampleSession session(60);
    Announcements heard(session);
    // The poll case needs a running session with one reading in its history; its announcements are
    // dropped so that only the refusal is left to compare.
    if (!atBegin) {
        QVERIFY(session.begin(0x300));
        session.poll();
        heard.take();
    }
    refusePorts();
    // Refusing the ports is not noticed by itself: the session learns of it at its next access, in
    // begin or poll.
    QVERIFY(!session.portsRefused());
    if (atBegin)
        QVERIFY(!session.begin(0x300));
    else
        session.poll();
    // The refusal is the only announcement, so a refused Begin neither clears the history nor
    // reports that it has begun.
    QCOMPARE(heard.take(), QStringList{"refused: " + kRefusal});
    QVERIFY(!session.timer()->isActive());
    QVERIFY(session.portsRefused());
    // The refused poll adds no reading, and the one taken before it is kept.
    QCOMPARE(session.history().size(), atBegin ? 0 : 1);
}

void TestSampleSession::selfTestHoldsThePollsUntilItEnds_data()
{
    // The words are the calls made during the hold, in order. Stop cancels the return to polling,
    // and a later Begin asks for it again.
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<bool>("resumes");
    QTest::newRow("nothing") << "" << true;
    QTest::newRow("Stop") << "stop" << false;
    QTest::newRow("Stop, then Begin") << "stop begin" << true;
}

void TestSampleSession::selfTestHoldsThePollsUntilItEnds()
{
    QFETCH(QString, meanwhile);
    QFETCH(bool, resumes);
    SimulatedCardFixture sim(dalvex::CardConfig::builtIn());
    SampleSession session(60);
    QVERIFY(session.begin(0x300));
    session.poll();
    // The output has to be known here, or its loss after the hold would prove nothing.
    QVERIFY(session.outputs()[0]);

    session.holdForSelfTest(0x300);
    QVERIFY(session.heldForSelfTest());
    QVERIFY(!session.timer()->isActive());
    QVERIFY(!session.outputs()[0]); // the test leaves the outputs as it will
    // Skipping empty parts makes the empty text no step at all; otherwise it would count as one
    // and call begin.
    for (const QString &step : meanwhile.split(' ', Qt::SkipEmptyParts)) {
        if (step == "stop")
            session.stop();
        else
            QVERIFY(session.begin(0x300));
        // Begin succeeds during the hold but must not start the timer, as polls would disturb the
        // test.
        QVERIFY(!session.timer()->isActive());
    }
    session.selfTestEnded();
    QVERIFY(!session.heldForSelfTest());
    QCOMPARE(session.timer()->isActive(), resumes);
}

// The session owns a QTimer, which needs the event dispatcher of a QCoreApplication to start, but
// no windows are shown.
QTEST_GUILESS_MAIN(TestSampleSession)
#include "tst_samplesession.moc"
