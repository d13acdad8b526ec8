#pragma once

#include "carddriver.h"
#include "componentmodel/tmenuitem.h"
#include "supporter/tpciform.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QWidget;

// The host's text for one installed card, asked for by its index; an empty text lists nothing.
using CardTextSource = std::function<QString(qint32 CardIndex)>;

// The installed-cards listing of a card setup window: the File menu's "Display <card> Cards
// Installed" entry and the installed-cards window, filled once with the host's text for each
// card the maker's driver counts. The driver is given to the listing, so that it can be tried
// out without the library.
class CardListing : public QObject
{
    Q_OBJECT

public:
    // driver: where the count comes from; none stands for a driver that cannot be asked.
    explicit CardListing(std::unique_ptr<LLHALVOR::CardDriver> driver, QObject *parent = nullptr);
    ~CardListing() override;

    LLHALVOR::CardDriver *driver() const { return m_driver.get(); }
    void setDriver(std::unique_ptr<LLHALVOR::CardDriver> driver);

    // Adds the menu entry (when main has a top-level "&File" menu) and the installed-cards
    // window, shown at once; main owns both. Then lists the cards: the driver is asked for the
    // count and cardText for each card in turn, and every non-empty text becomes the window's
    // lines. Without a count, or without any text, the window says "No Card Found". True when
    // some card gave a text.
    bool build(QWidget *main, const QString &cardName, const CardTextSource &cardText);

    // The installed-cards window and the menu entry, none before build (or without a menu).
    TPCIForm *form() const { return m_form; }
    TMenuItem *menuEntry() const { return m_menuEntry; }
    // Brings the window up again; the list is not refreshed.
    void showForm();

private:
    void addMenuEntry(QWidget *main, const QString &cardName);
    void buildForm(QWidget *main, const QString &cardName);
    bool listCards(const CardTextSource &cardText);

    std::unique_ptr<LLHALVOR::CardDriver> m_driver;
    QPointer<TPCIForm> m_form;
    QPointer<TMenuItem> m_menuEntry;
};
