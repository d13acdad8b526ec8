#include "componentmodel/tmenuitem.h"

TMenuItem::TMenuItem(QObject *owner)
    : QAction(owner)
{
    connect(this, &QAction::triggered, this, &TMenuItem::chosen);
}

void TMenuItem::setChecked(bool checked)
{
    const bool was = Checked();
    setCheckable(checked);
    QAction::setChecked(checked);
    if (was != checked)
        emit checkedChanged(checked);
}

void TMenuItem::chosen()
{
    // Choosing a checked entry flips a checkable action before it reports the trigger; the mark
    // belongs to the program, so put it back before the handler reads it.
    if (isCheckable() && !isChecked())
        QAction::setChecked(true);
    if (m_onClick)
        m_onClick(this);
}
