/*
 * Lays out the help window in code at a base size, works out a larger size for large screens,
 * centres the window over the main window and turns Start into a message for the board. The
 * constructor places the controls for the base client area and then sets their anchors, so a later
 * resize starts from that layout. Start hides the window first and then looks for the board image.
 */
#include "supporter/thelpform.h"

#include "boardview/boardstart.h"
#include "componentmodel/anchors.h"
#include "componentmodel/controltypes.h"
#include "supporter/displayfont.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <algorithm>
#include <cmath>

using namespace SetupCtrls;

THelpForm::THelpForm(QWidget *owner)
    : TSupportForm(owner)
{
    setObjectName(QStringLiteral("HelpForm"));
    setWindowTitle(QStringLiteral("Instructions for Settings utility"));
    resize(BaseClientWidth, BaseClientHeight);

    m_startButton = new QPushButton(QStringLiteral("Start"), this);
    m_startButton->setObjectName(QStringLiteral("StartButton"));
    // Centred: (305 - 173) / 2 = 66. The button ends at 105 + 25 = 130, which leaves 8 pixels
    // below it in the base height of 138.
    m_startButton->setGeometry((BaseClientWidth - 173) / 2, 105, 173, 25);
    m_startButton->setDefault(true);
    setCancelButton(m_startButton);
    connect(m_startButton, &QPushButton::clicked, this,
            [this] { StartButtonClick(m_startButton); });

    m_helpLabel = new QLabel(QStringLiteral("How to use this program"), this);
    m_helpLabel->setObjectName(QStringLiteral("HelpLabel"));
    m_helpLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_helpLabel->setFont(unhinted(QFont(QStringLiteral("Verdana"), 12, QFont::Bold)));
    // The height comes from the size hint, which depends on the font, so the font has to be set
    // before this.
    m_helpLabel->setGeometry(0, 0, BaseClientWidth, m_helpLabel->sizeHint().height());

    m_helpRich = new QTextEdit(this);
    m_helpRich->setObjectName(QStringLiteral("HelpRich"));
    m_helpRich->setGeometry(0, 24, 305, 73);
    m_helpRich->setFont(unhinted(m_helpRich->font())); // the text's own sizes: 12 and 16 points
    m_helpRich->setReadOnly(true);
    m_helpRich->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette palette = m_helpRich->palette();
    palette.setColor(QPalette::Base, QColor(221, 221, 221));
    m_helpRich->setPalette(palette);

    // The button comes first when tabbing and holds the focus when the window opens.
    setTabOrder(m_startButton, m_helpRich);
    m_startButton->setFocus();

    AnchorKeeper::setAnchors(m_helpLabel, akLeft | akTop | akRight);
    AnchorKeeper::setAnchors(m_helpRich, akLeft | akTop | akRight | akBottom);
    AnchorKeeper::setAnchors(m_startButton, akBottom);
}

// Example: a 1920 x 1080 screen gives min(1080 / 450, 1920 / 800) = 2.4, so 305 x 138 becomes 732
// x 331 (from 331.2).
QSize THelpForm::scaledClientSize(const QSize &client, const QSize &screen)
{
    double scale = std::min(screen.height() / 450.0, screen.width() / 800.0);
    if (!(scale >= 1.0)) // also catches a screen that reports no size
        scale = 1.0;
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    return QSize(int(std::nearbyint(client.width() * scale)),
                 int(std::nearbyint(client.height() * scale)));
}

void THelpForm::showEvent(QShowEvent *event)
{
    // Shown centred over the main window every time it appears.
    if (QWidget *main = parentWidget()) {
        const QRect over = main->window()->frameGeometry();
        const QRect frame = frameGeometry();
        // move() places the corner of the window frame, so half the frame's size is subtracted,
        // not half the client area's.
        move(over.center() - QPoint(frame.width() / 2, frame.height() / 2) +
             (pos() - frame.topLeft()));
    }
    TSupportForm::showEvent(event);
}

void THelpForm::StartButtonClick(QObject *)
{
    // Hidden before the message goes out: sendEvent runs the board's handler at once, and this
    // window stays on top of the others.
    hide();
    QWidget *main = parentWidget() ? parentWidget()->window() : nullptr;
    if (!main)
        return;
    // The board image sits among the controls of the window's client area.
    QList<QWidget *> areas{main};
    if (auto *mainWindow = qobject_cast<QMainWindow *>(main);
        mainWindow && mainWindow->centralWidget())
        areas.prepend(mainWindow->centralWidget());
    // Looks at direct children only, those of the central widget before those of the main window
    // itself. With no board image among them nothing is sent.
    for (QWidget *area : areas) {
        for (QObject *child : area->children()) {
            if (child->isWidgetType() && isExactClass(child, "TBoardImage")) {
                TBoardStartMessage message(0, 0);
                QCoreApplication::sendEvent(child, &message);
                return;
            }
        }
    }
}
