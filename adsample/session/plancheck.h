#pragma once

#include "cardsettings.h"

#include <QList>
#include <QString>

#include <cstdint>

// Checks a fitted card against a settings file saved by the setup program (the plan) by what the
// card reports of itself: one byte read from its configuration register, which holds the input
// mode, the A/D range and both DAC ranges, and which only a card at that address answers. Nothing
// is written to the card. The check reads through a card object of its own, so the base address
// and configuration a running window polls with are left as they are.
namespace plancheck {

enum class Verdict {
    Agrees,
    Differs,
    NotChecked,  // the card did not answer, or could not be read
    NotReadable, // the card has no register for the group
};

// One option group: its name, the plan's value and what the card reports, in the words of the
// setup window's lists.
struct Row
{
    QString group;
    QString planned;
    QString reported;
    Verdict verdict = Verdict::NotChecked;
};

struct Report
{
    uint16_t address = 0;
    QString refusal; // why the port library refused access, if it did
    bool cardAnswers = false;
    uint8_t value = 0; // the configuration register as read
    QList<Row> rows;   // every option group, the readable ones first

    // 0 when every readable group agrees, else 1.
    int exitStatus() const;
    // One sentence: agreement, the groups that differ, no card, or the refusal.
    QString summary() const;
};

// Reads the configuration register of the card at address and compares it with the plan.
Report check(const CardSettings &plan, uint16_t address);

// Words for a verdict, so that agreement never rests on colour alone.
QString verdictText(Verdict verdict);

// Two lines: the plan file, and the address checked with the value read there.
QString heading(const Report &report, const QString &planFile);

// The report as a plain-text table for a terminal: a heading naming the plan file and the address,
// one line per group, and the summary.
QString reportText(const Report &report, const QString &planFile);

} // namespace plancheck
