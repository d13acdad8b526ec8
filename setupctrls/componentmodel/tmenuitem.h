#pragma once

#include "componentmodel/controltypes.h"

#include <QAction>

// An entry of the main menu as the setup controls see it: a caption with its "&" accelerator, a
// check mark that only the program sets (choosing the entry does not toggle it) and an OnClick
// event that gets the entry, or whoever runs the handler on its behalf, as Sender.
class TMenuItem : public QAction
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(bool Checked READ Checked WRITE setChecked NOTIFY checkedChanged)
    Q_PROPERTY(int Tag READ Tag WRITE setTag)

public:
    explicit TMenuItem(QObject *owner = nullptr);

    QString Caption() const { return text(); }
    void setCaption(const QString &caption) { setText(caption); }
    // Only a checked entry is checkable, so unchecked entries show no empty check box.
    bool Checked() const { return isChecked(); }
    void setChecked(bool checked);
    int Tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    const TNotifyEvent &onClick() const { return m_onClick; }
    void setOnClick(TNotifyEvent handler) { m_onClick = std::move(handler); }

signals:
    // The program's check mark changed (a choice by the user, which leaves it, is no change).
    void checkedChanged(bool checked);

private:
    void chosen();

    int m_tag = 0;
    TNotifyEvent m_onClick;
};
