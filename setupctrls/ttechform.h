#pragma once

#include "tsupportform.h"

class QPlainTextEdit;
class QPushButton;

// "Technical Support": how to reach the maker's support, with a Close button (also Esc).
class TTechForm : public TSupportForm
{
    Q_OBJECT

public:
    explicit TTechForm(QWidget *owner);

    QPlainTextEdit *TechMemo() const { return m_techMemo; }
    QPushButton *CloseButton() const { return m_closeButton; }

    // The support text for the maker's name and the phrase on how to call.
    static QString supportText(const QString &companyName, const QString &callHow);

private:
    QPlainTextEdit *m_techMemo = nullptr;
    QPushButton *m_closeButton = nullptr;
};
