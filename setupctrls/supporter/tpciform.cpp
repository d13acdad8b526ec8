#include "supporter/tpciform.h"

#include "componentmodel/anchors.h"

#include <QPlainTextEdit>
#include <QPushButton>

using namespace SetupCtrls;

TPCIForm::TPCIForm(QWidget *owner)
    : TSupportForm(owner)
{
    setObjectName(QStringLiteral("PCIForm"));
    resize(305, 122);

    // Placed from a new window's default outer width of 320 and then moved left with the
    // other controls when the window was fitted to them, so one pixel off the centre.
    m_closeButton = new QPushButton(QStringLiteral("Close"), this);
    m_closeButton->setObjectName(QStringLiteral("CloseButton"));
    m_closeButton->setGeometry((320 - 73) / 2 - 8, 97, 73, 25);
    setCancelButton(m_closeButton);

    m_pciMemo = new QPlainTextEdit(this);
    m_pciMemo->setObjectName(QStringLiteral("PCIMemo"));
    m_pciMemo->setGeometry(0, 0, 305, 89);
    m_pciMemo->setReadOnly(true);
    m_pciMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_pciMemo->setFont(QFont(QStringLiteral("Tahoma"), 10, QFont::Bold));

    setTabOrder(m_closeButton, m_pciMemo);
    m_closeButton->setFocus();

    AnchorKeeper::setAnchors(m_pciMemo, akLeft | akTop | akRight | akBottom);
    AnchorKeeper::setAnchors(m_closeButton, akBottom);
}
