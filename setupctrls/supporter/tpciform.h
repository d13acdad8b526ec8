#pragma once

#include "supporter/tsupportform.h"

class QPlainTextEdit;
class QPushButton;

// The list of the maker's PCI cards found installed, with a Close button (also Esc).
class TPCIForm : public TSupportForm
{
    Q_OBJECT

public:
    explicit TPCIForm(QWidget *owner);

    QPlainTextEdit *PCIMemo() const { return m_pciMemo; }
    QPushButton *CloseButton() const { return m_closeButton; }

private:
    QPlainTextEdit *m_pciMemo = nullptr;
    QPushButton *m_closeButton = nullptr;
};
