/*
 * Tests the round highlights on a board picture: the pixels of their three looks, how a title
 * becomes a caption and an identifier, and how circles with the same title and type act as one
 * group. Cases that read a look or use the pointer first add their circles to a BoardHost and show
 * its window. Elsewhere CMMouseEnter and SetPopupActive are called directly to change state
 * without a pointer. Each slot, and each data row, builds its own objects, so no state passes from
 * one to the next.
 */
#include "boardhost.h"

#include <QtTest>

using namespace SetupCtrls;

namespace {
// A photograph whose blue channel is odd, so that a weight of 0.5 on a colour without blue
// lands exactly on a half and shows which way the rounding goes.
const QRgb Photo = qRgb(100, 100, 101);

// A board image that is not exactly a TBoardImage: its circles form no groups.
class TDerivedBoardImage : public TBoardImage
{
    Q_OBJECT
public:
    using TBoardImage::TBoardImage;
};
} // namespace

// Qt Test does not run a slot ending in _data as a test of its own: it calls it first to fill the
// table for the slot with the same name. Rename both together, or the test loses its rows and
// QFETCH fails.
class tst_TBoardHighlight : public QObject
{
    Q_OBJECT

private slots:
    void ringMixesColourByRadius_data();
    void ringMixesColourByRadius();
    void circlesNarrowerThanTwoPixelsLeaveThePhotograph();
    void titleGivesCaptionAndIdentifier_data();
    void titleGivesCaptionAndIdentifier();
    void looksAreTakenFromThePhotographBeneathOnce();
    void lookFollowsLitAndPopupActive_data();
    void lookFollowsLitAndPopupActive();
    void radioPanelOfAnotherGroupIsRefused();
    void enteringOneMemberLightsTheGroupAndSharesOnePopup();
    void circleWithoutPopupStaysLitAndClickOnlyRaisesOnClick();
    void activationBringsTheGroupToTheFront();
    void circlesOnADerivedBoardFormNoGroup();
};

void tst_TBoardHighlight::ringMixesColourByRadius_data()
{
    // Column names and types must match the QFETCH lines of the test, because a mismatch shows
    // only at run time.
    QTest::addColumn<THighlightType>("type");
    QTest::addColumn<QString>("look");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QRgb>("expected");

    // 65 x 65: column 32 is the centre, column 60 lies at 0.875 of the radius (the peak, h = 1),
    // column 58 at 0.8125 (h = 0.5); row 32 is the middle row.
    const QPoint centre(32, 32), peak(60, 32), half(58, 32);
    // Each channel is photo * (1 - w) + colour * w. With blue at w = 0.04, red is 100 * 0.96 = 96
    // and blue is 101 * 0.96 + 255 * 0.04 = 107.16, so 107.
    QTest::newRow("options rest: disc tinted 0.04")
        << htOptions << "rest" << centre << qRgb(96, 96, 107);
    // Blue is 101 * 0.75 + 255 * 0.25 = 139.5, which goes to the even 140.
    QTest::newRow("options rest: peak 0.25, half up to even")
        << htOptions << "rest" << peak << qRgb(75, 75, 140);
    QTest::newRow("options lit: peak 0.5") << htOptions << "lit" << peak << qRgb(50, 50, 178);
    QTest::newRow("options glow: white peak") << htOptions << "glow" << peak << qRgb(255, 255, 255);
    // The glow reaches the undiluted colour at h = 0.5 and white at h = 1, so the photograph shows
    // through at neither point.
    QTest::newRow("options glow: pure blue at h 0.5")
        << htOptions << "glow" << half << qRgb(0, 0, 255);
    // The disc weight is 0.16 here: 100 * 0.84 = 84, and 101 * 0.84 + 255 * 0.16 = 125.64 gives
    // 126.
    QTest::newRow("options glow: disc not whitened")
        << htOptions << "glow" << centre << qRgb(84, 84, 126);
    // The colour is yellow, so red and green rise while blue falls: 100 * 0.92 + 255 * 0.08 =
    // 112.4 gives 112, and 101 * 0.92 = 92.92 gives 93.
    QTest::newRow("settings rest: disc tinted 0.08")
        << htSettings << "rest" << centre << qRgb(112, 112, 93);
    // At weight 0.5 red is 177.5 and goes up to 178, while blue is 50.5 and goes down to 50.
    // Rounding halves upwards would give 51 for blue.
    QTest::newRow("settings rest: peak, half down to even")
        << htSettings << "rest" << peak << qRgb(178, 178, 50);
    QTest::newRow("settings glow: white peak")
        << htSettings << "glow" << peak << qRgb(255, 255, 255);
    // Red is 100 * 0.25 + 255 * 0.75 = 216.25, and blue is 101 * 0.25 = 25.25, so neither depends
    // on how halves are rounded.
    QTest::newRow("calibration lit: peak 0.75")
        << htCalibration << "lit" << peak << qRgb(216, 25, 25);
    QTest::newRow("calibration glow: pure red at h 0.5")
        << htCalibration << "glow" << half << qRgb(255, 0, 0);
    QTest::newRow("corner outside the ellipse") << htOptions << "glow" << QPoint(0, 0) << Photo;
    // Column 64 lies at (64 - 32) / 32 = 1, exactly on the edge, and the edge itself must keep the
    // photograph.
    QTest::newRow("right edge of the ellipse") << htSettings << "glow" << QPoint(64, 32) << Photo;
    QTest::newRow("top edge of the ellipse") << htCalibration << "glow" << QPoint(32, 0) << Photo;
    // (9, 9) is 23 pixels from the centre both ways: 23 * 23 * 2 = 1058 exceeds 32 * 32 = 1024.
    // (10, 10) would give 968 and lie inside.
    QTest::newRow("diagonal just outside the ellipse")
        << htSettings << "rest" << QPoint(9, 9) << Photo;
}

void tst_TBoardHighlight::ringMixesColourByRadius()
{
    QFETCH(THighlightType, type);
    QFETCH(QString, look);
    QFETCH(QPoint, pixel);
    QFETCH(QRgb, expected);

    // The looks a circle builds over a plain photograph of that colour.
    BoardHost host;
    QImage photo(240, 180, QImage::Format_RGB32);
    photo.fill(Photo);
    host.board->setPicture(photo);
    TBoardHighlight *circle =
        host.addCircle("Circle", QRect(20, 20, 65, 65), "&Spot", nullptr, type);
    circle->setCreatePopup(false);
    QVERIFY(host.show());

    // A name other than "rest" or "lit" falls through to GlowLook, so a misspelt row would be
    // compared with the glow.
    const QImage &image = look == "rest"  ? circle->RestLook()
                          : look == "lit" ? circle->LitLook()
                                          : circle->GlowLook();
    QCOMPARE(image.size(), QSize(65, 65));
    // QColor ignores the alpha of a QRgb, so only red, green and blue are compared.
    QCOMPARE(QColor(image.pixel(pixel)), QColor(expected));
}

void tst_TBoardHighlight::circlesNarrowerThanTwoPixelsLeaveThePhotograph()
{
    // A side of 1 leaves a half axis of (1 - 1) / 2 = 0, against which no relative radius can be
    // taken. QSize(0, 0) gives a null image, and two null images compare equal.
    for (const QSize size : {QSize(1, 40), QSize(40, 1), QSize(1, 1), QSize(0, 0)}) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Photo);
        // The copy shares its pixels with image until something writes to image, which detaches
        // it, so before keeps the original content.
        const QImage before = image;
        renderHighlightRing(image, 0xFF0000, 1.0f, true);
        QCOMPARE(image, before);
    }
    // On the board such a circle paints the photograph as it is.
    BoardHost host;
    TBoardHighlight *thin = host.addCircle("Thin", QRect(30, 30, 1, 50), "&Thin");
    QVERIFY(host.show());
    QCOMPARE(thin->RestLook().size(), QSize(1, 50));
    QCOMPARE(QColor(thin->GlowLook().pixel(0, 25)), QColor(40, 110, 60));
}

// The caption loses only the ampersand. The identifier keeps ASCII letters, digits and
// underscores, and must not begin with a digit.
void tst_TBoardHighlight::titleGivesCaptionAndIdentifier_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("ident");
    QTest::newRow("accelerator") << "&Base Address"
                                 << "Base Address"
                                 << "BaseAddress";
    QTest::newRow("slash") << "&Single Ended/Differential"
                           << "Single Ended/Differential"
                           << "SingleEndedDifferential";
    QTest::newRow("no accelerator") << "Timer Jumpers"
                                    << "Timer Jumpers"
                                    << "TimerJumpers";
    QTest::newRow("already an identifier") << "_IRQ2"
                                           << "_IRQ2"
                                           << "_IRQ2";
    // Digits go only from the front: "_IRQ2" above keeps its 2, whereas "12" has no letter or
    // underscore before it.
    QTest::newRow("leading digits dropped") << "12 &Volt"
                                            << "12 Volt"
                                            << "Volt";
    // With nothing but digits and a slash the identifier ends up empty, so users of TitleIdent
    // must expect an empty string.
    QTest::newRow("no letter at all") << "1/2"
                                      << "1/2"
                                      << "";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
    QTest::newRow("non-ASCII letters dropped") << "Über &Maß"
                                               << "Über Maß"
                                               << "berMa";
}

void tst_TBoardHighlight::titleGivesCaptionAndIdentifier()
{
    QFETCH(QString, title);
    // Caption and identifier come from the title alone, so the circle needs neither a board nor a
    // window.
    TBoardHighlight circle;
    circle.setTitle(title);
    QCOMPARE(circle.Title(), title);
    QTEST(circle.PopupCaption(), "caption");
    QTEST(circle.TitleIdent(), "ident");
}

void tst_TBoardHighlight::looksAreTakenFromThePhotographBeneathOnce()
{
    BoardHost host;
    QImage photo(240, 180, QImage::Format_RGB32);
    photo.fill(QColor(200, 0, 0));
    // Column 120 is the first green one. The circle starts at x = 100, so the border runs through
    // its column 20, the middle of its 41 columns.
    for (int row = 0; row < 180; ++row) {
        for (int col = 120; col < 240; ++col)
            photo.setPixel(col, row, qRgb(0, 200, 0));
    }
    host.board->setPicture(photo);
    // Straddles the border between the red and the green half.
    TBoardHighlight *circle = host.addCircle("Circle", QRect(100, 50, 41, 63), "&Spot");
    circle->setCreatePopup(false);
    QVERIFY(host.show());

    const QImage rest = circle->RestLook();
    QCOMPARE(rest.size(), QSize(41, 63));
    // The corners of the circle's rectangle lie outside the ellipse and show the bare photograph.
    // (40, 62) is photograph pixel (140, 112), in the green half.
    QCOMPARE(QColor(rest.pixel(0, 0)), QColor(200, 0, 0));
    QCOMPARE(QColor(rest.pixel(40, 62)), QColor(0, 200, 0));
    // What the window shows under the circle is the look, copied as it is.
    const QImage shown = host.board->grab().toImage();
    // (37, 31) lies at 17 / 20 = 0.85 of the radius, within the ring, so tinted pixels are
    // compared as well as the bare corners.
    for (const QPoint p : {QPoint(0, 0), QPoint(20, 31), QPoint(37, 31), QPoint(40, 62)})
        QCOMPARE(QColor(shown.pixel(circle->pos() + p)), QColor(rest.pixel(p)));

    // Later paints copy the same look; they do not build it again.
    const qint64 key = circle->RestLook().cacheKey();
    circle->repaint();
    host.board->grab();
    // QImage gives new or altered pixel data a new cache key, so an equal key shows that the look
    // was neither rebuilt nor written to.
    QCOMPARE(circle->RestLook().cacheKey(), key);

    // A new photograph is a reason to take the looks again.
    photo.fill(QColor(0, 0, 200));
    host.board->setPicture(photo);
    host.board->grab();
    QCOMPARE(QColor(circle->RestLook().pixel(0, 0)), QColor(0, 0, 200));
}

// The two flags count equally: either one alone gives the lit look, and the glow needs both.
void tst_TBoardHighlight::lookFollowsLitAndPopupActive_data()
{
    QTest::addColumn<bool>("lit");
    QTest::addColumn<bool>("active");
    QTest::addColumn<QString>("look");
    QTest::newRow("neither") << false << false << "rest";
    QTest::newRow("lit only") << true << false << "lit";
    QTest::newRow("popup active only") << false << true << "lit";
    QTest::newRow("both") << true << true << "glow";
}

void tst_TBoardHighlight::lookFollowsLitAndPopupActive()
{
    QFETCH(bool, lit);
    QFETCH(bool, active);
    QFETCH(QString, look);

    BoardHost host;
    TBoardHighlight *circle = host.addCircle("Circle", QRect(20, 20, 65, 65), "&Spot");
    circle->setCreatePopup(false);
    QVERIFY(host.show());
    // Calling the handler directly lights the circle whatever the real pointer position is.
    if (lit)
        circle->CMMouseEnter(0);
    circle->SetPopupActive(active, true);

    const QImage &expected = look == "rest"  ? circle->RestLook()
                             : look == "lit" ? circle->LitLook()
                                             : circle->GlowLook();
    // QImage treats images of different formats as unequal, so the grabbed picture is converted
    // before the comparison.
    QCOMPARE(circle->grab().toImage().convertToFormat(QImage::Format_RGB32), expected);
}

// A panel may be shared only within a group, that is, by circles on the board with the same title
// and type. A refused call leaves the circle's previous panel in place instead of clearing it.
void tst_TBoardHighlight::radioPanelOfAnotherGroupIsRefused()
{
    BoardHost host;
    TRadioPanel *panel = host.addPanel("Panel", QPoint(420, 0), QSize(100, 50));
    TRadioPanel *other = host.addPanel("Other", QPoint(420, 100), QSize(100, 50));
    host.addCircle("Owner", QRect(0, 0, 20, 20), "&IRQ", panel);
    TBoardHighlight *mate = host.addCircle("Mate", QRect(30, 0, 20, 20), "&IRQ");
    TBoardHighlight *otherTitle =
        host.addCircle("OtherTitle", QRect(60, 0, 20, 20), "&Power", other);
    // The title matches the owner's but the type does not, which is enough to put this circle
    // outside the group.
    TBoardHighlight *otherType =
        host.addCircle("OtherType", QRect(90, 0, 20, 20), "&IRQ", nullptr, htOptions);

    mate->setRadioPanel(panel);
    QCOMPARE(mate->RadioPanel(), panel); // same group: shared
    otherTitle->setRadioPanel(panel);
    QCOMPARE(otherTitle->RadioPanel(), other); // refused, keeps its own
    otherType->setRadioPanel(panel);
    QCOMPARE(otherType->RadioPanel(), nullptr);
    otherTitle->setRadioPanel(nullptr);
    QCOMPARE(otherTitle->RadioPanel(), nullptr); // clearing is always allowed

    // A circle without siblings has nobody to conflict with.
    TBoardHighlight alone;
    alone.setRadioPanel(panel);
    QCOMPARE(alone.RadioPanel(), panel);
}

void tst_TBoardHighlight::enteringOneMemberLightsTheGroupAndSharesOnePopup()
{
    BoardHost host;
    TRadioPanel *panel = host.addPanel("IRQPanel", QPoint(420, 0), QSize(200, 100));
    QList<TBoardHighlight *> members;
    members << host.addCircle("IRQHi", QRect(10, 10, 40, 20), "&IRQ", panel);
    // Added between two members, so the group has to be found by comparing circles and not by
    // taking neighbours in child order.
    TBoardHighlight *stranger = host.addCircle("Power", QRect(10, 60, 30, 30), "Power");
    members << host.addCircle("IRQLo", QRect(60, 10, 40, 20), "&IRQ", panel);
    members << host.addCircle("IRQ3", QRect(110, 10, 20, 20), "&IRQ", panel);
    QVERIFY(host.show());

    BoardHost::pointTo(members[1]);
    // The enter event arrives through the event loop, hence the retrying check. Once one member is
    // lit the others must be too, so they are checked without waiting.
    QTRY_VERIFY(members[1]->Lit());
    for (TBoardHighlight *member : members)
        QVERIFY(member->Lit());
    QVERIFY(!stranger->Lit());
    QCOMPARE(BoardHost::popupsCaptioned("IRQ").size(), 1);
    // The popup belongs to the member that was entered; the other members have none of their own.
    QVERIFY(members[1]->Popup() && members[1]->Popup()->isVisible());
    QCOMPARE(members[0]->Popup(), nullptr);
    QCOMPARE(members[2]->Popup(), nullptr);

    // Back to another member: the group is already lit, nothing new opens.
    BoardHost::pointTo(members[2]);
    QTest::qWait(0);
    QCOMPARE(BoardHost::popupsCaptioned("IRQ").size(), 1);

    BoardHost::pointTo(BoardHost::nowhere());
    // The popup is hidden, not dropped: Popup() must still return it here, as the line calls
    // through the pointer.
    QTRY_VERIFY(!members[1]->Popup()->isVisible());
    for (TBoardHighlight *member : members)
        QVERIFY(!member->Lit());
}

// With CreatePopup off, leaving the circle does not put it out, and a click calls the handler
// without opening or pinning a popup, checking the menu entry or moving the radio panel.
void tst_TBoardHighlight::circleWithoutPopupStaysLitAndClickOnlyRaisesOnClick()
{
    BoardHost host;
    TRadioPanel *panel = host.addPanel("Panel", QPoint(420, 0), QSize(100, 50));
    TBoardHighlight *circle =
        host.addCircle("Circle", QRect(20, 20, 40, 40), "&Info", panel, htOptions);
    circle->setCreatePopup(false);
    int clicks = 0;
    circle->setOnClick([&](QObject *sender) {
        QCOMPARE(sender, circle);
        ++clicks;
    });
    QVERIFY(host.show());

    BoardHost::pointTo(circle);
    QTRY_VERIFY(circle->Lit());
    BoardHost::pointTo(host.board, QPoint(200, 150));
    // Waits until the board has the pointer, so that the circle has been left before Lit() is
    // checked.
    QTRY_VERIFY(host.board->underMouse());
    QVERIFY(circle->Lit());
    QTest::mouseClick(circle, Qt::LeftButton);
    QCOMPARE(clicks, 1);
    QCOMPARE(circle->Popup(), nullptr);
    QVERIFY(!circle->Pinned());
    QVERIFY(!host.entry("&Options", "&Info")->Checked());
    QVERIFY(!panel->InPopup());
}

void tst_TBoardHighlight::activationBringsTheGroupToTheFront()
{
    BoardHost host;
    auto *a = host.addCircle("A", QRect(0, 0, 10, 10), "A");
    auto *m1 = host.addCircle("M1", QRect(10, 0, 10, 10), "M");
    auto *b = host.addCircle("B", QRect(20, 0, 10, 10), "B");
    auto *m2 = host.addCircle("M2", QRect(30, 0, 10, 10), "M");
    auto *c = host.addCircle("C", QRect(40, 0, 10, 10), "C");
    auto *m3 = host.addCircle("M3", QRect(50, 0, 10, 10), "M");

    // QWidget::raise() moves a widget to the end of its parent's child list, so that list gives
    // the stacking order, front last.
    m2->SetPopupActive(true, true);
    QList<QObject *> order;
    for (QObject *child : host.board->children()) {
        if (qobject_cast<TBoardHighlight *>(child))
            order << child;
    }
    // The order was a, m1, b, m2, c, m3. The circles outside the group keep their order, the
    // activated m2 comes next, and the other members follow in their old order.
    QCOMPARE(order, (QList<QObject *>{a, b, c, m2, m1, m3}));
    QVERIFY(m1->PopupActive() && m2->PopupActive() && m3->PopupActive());
    QVERIFY(!a->PopupActive() && !b->PopupActive() && !c->PopupActive());

    // The group was activated through m2 but is switched off through m1: any member can speak for
    // all.
    m1->SetPopupActive(false, true);
    QVERIFY(!m1->PopupActive() && !m2->PopupActive() && !m3->PopupActive());
}

// Both circles share title, type and parent, so only the class of the board keeps them from
// forming a group.
void tst_TBoardHighlight::circlesOnADerivedBoardFormNoGroup()
{
    QWidget window;
    auto *board = new TDerivedBoardImage(&window);
    board->resize(200, 200);
    auto *first = new TBoardHighlight(board);
    auto *second = new TBoardHighlight(board);
    second->move(100, 100);
    for (auto *circle : {first, second}) {
        circle->setTitle("&Same");
        circle->setCreatePopup(false);
    }
    first->CMMouseEnter(0);
    QVERIFY(first->Lit());
    QVERIFY(!second->Lit());
}

QTEST_MAIN(tst_TBoardHighlight)
#include "tst_tboardhighlight.moc"
