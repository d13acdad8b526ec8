/*
 * Shows a finished plan check report as a dialog with a heading, a table of one row per group and
 * a summary in bold. The constructor does all the work: it fills the table, fits the card's
 * column, and then measures columns, rows and notes to choose the window's size. That order
 * matters, because the measurements are read back from the filled table. The report is read only
 * during construction, so a later change to it does not show.
 */
#include "plancheckform.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

using plancheck::Verdict;

namespace {

// A mark before the verdict's words, so agreement reads without colour too.
QString markedVerdict(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Agrees:
        return QStringLiteral("\u2714 ") + plancheck::verdictText(verdict);
    case Verdict::Differs:
        return QStringLiteral("\u2718 ") + plancheck::verdictText(verdict);
    case Verdict::NotChecked:
        return QStringLiteral("? ") + plancheck::verdictText(verdict);
    case Verdict::NotReadable:
        break;
    }
    // NotReadable has no words of its own: the note in the card's column is spanned over the
    // result cell.
    return QString();
}

QColor verdictColour(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Agrees:
        return QColor(0xd8, 0xf0, 0xd8);
    case Verdict::Differs:
        return QColor(0xff, 0xd0, 0xd0);
    case Verdict::NotChecked:
        return QColor(0xff, 0xf0, 0xc0);
    case Verdict::NotReadable:
        break;
    }
    // An invalid colour, which the constructor does not apply: it leaves the background of
    // NotReadable rows alone.
    return QColor();
}

} // namespace

TPlanCheckForm::TPlanCheckForm(const plancheck::Report &report, const QString &planFile,
                               QWidget *parent)
    : QDialog(parent)
    , m_table(new QTableWidget(int(report.rows.size()), 4, this))
    , m_summary(new QLabel(report.summary(), this))
{
    setObjectName(QStringLiteral("PlanCheckForm"));
    setWindowTitle(tr("Card Check - Easy A/D And D/A Sample"));
    // The dialog deletes itself when closed, so it must be created with new, and a pointer to it
    // is not valid after that.
    setAttribute(Qt::WA_DeleteOnClose);

    auto *heading = new QLabel(this);
    heading->setObjectName(QStringLiteral("PlanCheckHeading"));
    // Plain text keeps a character such as < in the heading from being read as markup.
    heading->setTextFormat(Qt::PlainText);
    heading->setText(plancheck::heading(report, planFile));

    m_table->setObjectName(QStringLiteral("PlanCheckTable"));
    m_table->setHorizontalHeaderLabels({tr("Group"), tr("Plan"), tr("Card"), tr("Result")});
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setWordWrap(false);
    for (int r = 0; r < report.rows.size(); ++r) {
        const plancheck::Row &row = report.rows[r];
        const QStringList cells{row.group, row.planned, row.reported, markedVerdict(row.verdict)};
        for (int c = 0; c < 4; ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            if (row.verdict != Verdict::NotReadable)
                item->setBackground(verdictColour(row.verdict));
            if (c == 3 && row.verdict == Verdict::Differs) {
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
            }
            m_table->setItem(r, c, item);
        }
        // What the card cannot report is a note across the card's and the result's columns.
        if (row.verdict == Verdict::NotReadable)
            m_table->setSpan(r, 2, 1, 2);
    }
    // Must follow the loop above, since both calls measure the cells' contents.
    m_table->resizeColumnsToContents();
    m_table->resizeRowsToContents();
    // The notes span two columns, so they must not widen the card's column on their own.
    int cardWidth = m_table->horizontalHeader()->sectionSizeHint(2);
    // Starts from the header's width and takes the widest cell that is not a note: a header of 40
    // with cells of 55 and 70 gives 70, and the column becomes 78 with its margin.
    for (int r = 0; r < report.rows.size(); ++r) {
        if (report.rows[r].verdict != Verdict::NotReadable)
            cardWidth = std::max(cardWidth,
                                 m_table->sizeHintForIndex(m_table->model()->index(r, 2)).width());
    }
    m_table->setColumnWidth(2, cardWidth + 8);
    // The result column takes whatever width is left, so the sum of column widths below leaves it
    // out.
    m_table->horizontalHeader()->setStretchLastSection(true);

    m_summary->setObjectName(QStringLiteral("PlanCheckSummary"));
    m_summary->setWordWrap(true);
    m_summary->setTextFormat(Qt::PlainText);
    QFont bold = m_summary->font();
    bold.setBold(true);
    m_summary->setFont(bold);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button has the reject role, so pressing it arrives as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_summary);
    layout->addWidget(buttons);

    // Wide and tall enough for every row and the widest note without scrolling.
    int width = 2 * m_table->frameWidth();
    for (int c = 0; c < 3; ++c)
        width += m_table->columnWidth(c);
    int noteWidth = 0;
    for (int r = 0; r < report.rows.size(); ++r) {
        if (report.rows[r].verdict == Verdict::NotReadable)
            noteWidth = std::max(
                noteWidth, m_table->fontMetrics().horizontalAdvance(report.rows[r].reported) + 16);
    }
    // A note starts in the card's column, so that column's width is taken out before the note's is
    // added. With a sum of 300, a card column of 78, a result header of 60 and a note of 250, the
    // choice is between 360 and 472, and 472 wins. Without notes noteWidth is 0 and the first
    // value wins.
    width = std::max(width + m_table->horizontalHeader()->sectionSizeHint(3),
                     width - m_table->columnWidth(2) + noteWidth);
    int height = m_table->horizontalHeader()->sizeHint().height() + 2 * m_table->frameWidth();
    for (int r = 0; r < report.rows.size(); ++r)
        height += m_table->rowHeight(r);
    // As large as that, as far as the screen allows; a smaller screen scrolls the table.
    m_table->setMinimumSize(width, height);
    // The table's minimum size is set only for this call, so that the layout's hint counts the
    // whole table along with the heading, summary and button.
    QSize wanted = sizeHint();
    // Lifted again, or the window could not be made smaller than the full table.
    m_table->setMinimumSize(0, 0);
    // The parent's screen comes first, the dialog's own only without a parent. The limit is nine
    // tenths of the available area: 900 by 720 on a screen of 1000 by 800.
    if (const QScreen *screen = parent ? parent->screen() : this->screen())
        wanted = wanted.boundedTo(screen->availableGeometry().size() * 9 / 10);
    resize(wanted);
}
