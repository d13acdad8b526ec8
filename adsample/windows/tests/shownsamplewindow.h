#pragma once

#include "sample0.h"
#include "samplewindowsupport.h"
#include "simfixture.h"

#include <QLineEdit>
#include <QTest>

// The sample window on a simulated card at 300, shown and active with its address put in: the
// start of the tests of the windows it opens.
struct ShownSampleWindow
{
    explicit ShownSampleWindow(const dalvex::CardConfig &card)
        : sim(card)
    {
        window.show();
        if (!QTest::qWaitForWindowExposed(&window, WindowWait))
            qFatal("the sample window was not shown");
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window, WindowWait))
            qFatal("the sample window did not become active");
        window.findChild<QLineEdit *>("Addr")->setText(QStringLiteral("300"));
    }

    SimulatedCardFixture sim;
    TMainFomr window;
};
