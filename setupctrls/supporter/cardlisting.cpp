/*
 * Gives a main window an installed-cards form and a File menu entry that reopens it, then fills
 * the form from the driver's count and the host's texts. The form must be built before the listing
 * step, which writes into its memo. Form and menu entry are held through guarded pointers, since
 * the main window may destroy them before the listing goes.
 */
#include "supporter/cardlisting.h"

#include "componentmodel/tmenuitem.h"

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// A QMainWindow is asked for its menuWidget because menuBar() would create an empty bar where none
// exists; another window is searched among its direct children.
QMenuBar *mainMenuOf(QWidget *window)
{
    if (auto *main = qobject_cast<QMainWindow *>(window))
        return qobject_cast<QMenuBar *>(main->menuWidget());
    return window->findChild<QMenuBar *>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

CardListing::CardListing(std::unique_ptr<LLHALVOR::CardDriver> driver, QObject *parent)
    : QObject(parent)
    , m_driver(std::move(driver))
{
}

CardListing::~CardListing() = default;

void CardListing::setDriver(std::unique_ptr<LLHALVOR::CardDriver> driver)
{
    m_driver = std::move(driver);
}

bool CardListing::build(QWidget *main, const QString &cardName, const CardTextSource &cardText)
{
    addMenuEntry(main, cardName);
    buildForm(main, cardName);
    const bool found = listCards(cardText);
    if (!found && m_form)
        m_form->PCIMemo()->setPlainText(QStringLiteral("No Card Found"));
    return found;
}

void CardListing::addMenuEntry(QWidget *main, const QString &cardName)
{
    QMenuBar *menuBar = mainMenuOf(main);
    if (!menuBar)
        return;
    for (QAction *top : menuBar->actions()) {
        if (top->text() != QLatin1String("&File") || !top->menu())
            continue;
        QMenu *file = top->menu();
        auto *entry = new TMenuItem(file);
        m_menuEntry = entry;
        entry->setObjectName(QStringLiteral("DisplayPCI"));
        entry->setCaption(QStringLiteral("Display ") + cardName +
                          QStringLiteral(" Cards Installed"));
        // The entry belongs to the menu and may outlive the listing.
        entry->setOnClick([self = QPointer(this)](QObject *) {
            if (self)
                self->showForm();
        });
        // In an empty menu value(0) is null, and insertAction then appends the entry.
        file->insertAction(file->actions().value(0), entry); // above "&Exit"
        return;
    }
}

void CardListing::buildForm(QWidget *main, const QString &cardName)
{
    auto *pci = new TPCIForm(main);
    m_form = pci;
    pci->setWindowTitle(cardName + QStringLiteral(" Cards installed"));
    // Closing only hides the form, so its text is still there when the menu entry shows it again.
    connect(pci->CloseButton(), &QPushButton::clicked, pci, &QWidget::hide);
    pci->show();
}

bool CardListing::listCards(const CardTextSource &cardText)
{
    // Without the library or its count function there is no card to list.
    const std::optional<qint32> counted = m_driver ? m_driver->cardCount() : std::nullopt;
    const qint32 count = counted.value_or(0);
    if (count <= 0)
        return false;
    QPlainTextEdit *memo = m_form->PCIMemo();
    memo->clear();
    bool found = false;
    // With a count of 3 and an empty text for index 1, cards 0 and 2 are listed and the result is
    // true.
    for (qint32 index = 0; index < count; ++index) {
        const QString text = cardText(index);
        if (text.isEmpty())
            continue;
        memo->appendPlainText(text);
        found = true;
    }
    return found;
}

void CardListing::showForm()
{
    if (m_form) {
        m_form->show();
        m_form->raise();
    }
}
