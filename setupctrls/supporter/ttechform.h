#pragma once

#include "supporter/tsupportform.h"

class QPlainTextEdit;
class QPushButton;

// "Technical Support": how to reach the maker's support, with a Close button (also Esc).
class TTechForm : public TSupportForm
{
    Q_OBJECT

public:
    explicit TTechForm(QWidget *owner);

    // The memo, holding the support text.
    QPlainTextEdit *TechMemo() const;
    QPushButton *CloseButton() const { return m_closeButton; }

    // The text the memo shows. Laying it out costs more than the rest of the window, which may
    // never be opened, so it goes into the memo when the window is first shown, or asked for.
    void setSupportText(const QString &text);

    // The support text for the maker's name and the phrase on how to call.
    static QString supportText(const QString &companyName, const QString &callHow);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fillMemo() const;

    QPlainTextEdit *m_techMemo = nullptr;
    QPushButton *m_closeButton = nullptr;
    mutable QString m_pendingText; // not yet in the memo
};
