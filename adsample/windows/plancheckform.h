#pragma once

#include "plancheck.h"

#include <QDialog>

class QLabel;
class QTableWidget;

// The window that shows a card check: the plan file and the address checked, one table row per
// option group with the plan's value, what the card reports and whether they agree, told in words
// and a mark as well as colour, and the summary.
class TPlanCheckForm : public QDialog
{
    Q_OBJECT

public:
    TPlanCheckForm(const plancheck::Report &report, const QString &planFile,
                   QWidget *parent = nullptr);

    QTableWidget *table() const { return m_table; }
    QLabel *summary() const { return m_summary; }

private:
    QTableWidget *m_table;
    QLabel *m_summary;
};
