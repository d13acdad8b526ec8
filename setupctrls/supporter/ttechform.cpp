/*
 * Builds the support window and delays laying out its text. setSupportText parks the text in
 * m_pendingText, and fillMemo moves it into the memo when the window is shown or TechMemo() is
 * called, whichever comes first.
 */
#include "supporter/ttechform.h"

#include "componentmodel/anchors.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include <utility>

using namespace SetupCtrls;

TTechForm::TTechForm(QWidget *owner)
    : TSupportForm(owner)
{
    setObjectName(QStringLiteral("TechForm"));
    setWindowTitle(QStringLiteral("Technical Support"));
    resize(305, 122);

    m_closeButton = new QPushButton(QStringLiteral("Close"), this);
    m_closeButton->setObjectName(QStringLiteral("CloseButton"));
    // Centred: (305 - 73) / 2 = 116.
    m_closeButton->setGeometry((305 - 73) / 2, 97, 73, 25);
    setCancelButton(m_closeButton);

    m_techMemo = new QPlainTextEdit(this);
    m_techMemo->setObjectName(QStringLiteral("TechMemo"));
    m_techMemo->setGeometry(0, 0, 305, 89);
    m_techMemo->setReadOnly(true);
    m_techMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    setTabOrder(m_closeButton, m_techMemo);
    m_closeButton->setFocus();

    AnchorKeeper::setAnchors(m_techMemo, akLeft | akTop | akRight | akBottom);
    AnchorKeeper::setAnchors(m_closeButton, akBottom);
}

QPlainTextEdit *TTechForm::TechMemo() const
{
    // Filled first, so a caller never reads a memo that lags behind the last text set.
    fillMemo();
    return m_techMemo;
}

void TTechForm::setSupportText(const QString &text)
{
    m_pendingText = text;
    // A window already on screen gets no new show event from this, so its memo is filled at once.
    if (isVisible())
        fillMemo();
}

void TTechForm::showEvent(QShowEvent *event)
{
    fillMemo();
    TSupportForm::showEvent(event);
}

void TTechForm::fillMemo() const
{
    // Null means nothing is waiting. An empty text that is not null still goes through and clears
    // the memo.
    if (m_pendingText.isNull())
        return;
    // The exchange leaves a null string behind, so showing the window again does not lay the same
    // text out twice.
    m_techMemo->setPlainText(std::exchange(m_pendingText, QString()));
}

// The literals supply the spaces around both arguments, so callHow is passed without spaces of its
// own.
QString TTechForm::supportText(const QString &companyName, const QString &callHow)
{
    return QStringLiteral(
               "There are several ways to get technical support. First and fastest is to "
               "skim the relevant sections of the manual. However, some questions "
               "require personal assistance, and ") +
           companyName + QStringLiteral(" stands ready to provide that help. You can call us ") +
           callHow +
           QStringLiteral(" for any of your product questions.\n\nIn order to provide the best "
                          "and fastest support possible, we ask that you be at your computer "
                          "when you call, and have the ") +
           companyName + QStringLiteral(" product manual and Corvanta CD at hand.");
}
