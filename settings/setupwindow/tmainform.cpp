#include "tmainform.h"

#include "baseaddress.h"
#include "boardview/tboardhighlight.h"
#include "boardview/tboardimage.h"
#include "fontstandins.h"
#include "formats/jpegimage.h"
#include "jumpercaps.h"
#include "jumperlayout.h"
#include "jumpers/tthreejumper.h"
#include "jumpers/ttwojumper.h"
#include "labelsize.h"
#include "optionpanel/tradiopanel.h"
#include "supporter/tsetupsupporter.h"
#include "ui_tmainform.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSet>

using namespace SetupCtrls;
namespace model = jumpermodel;

namespace {
// Entering a panel puts a list that has no selection yet on the card's factory setting, and the
// caller draws the jumpers for it. A value already chosen, clicked or read from a settings file
// stays, and so do its jumpers: the list and the drawing always give one answer. Tells whether
// the list was started.
bool startAt(QComboBox *box, int item)
{
    if (box->currentIndex() >= 0)
        return false;
    box->setCurrentIndex(item);
    return true;
}

// A list without a selection has never been shown to the user: its popup starts it on its
// entering item the first time, so that item is its value, whatever the jumpers were drawn at
// before (the DAC drawings start at 0-5 V). Once chosen, list and drawing agree.
int shownItem(const QComboBox *box, int itemOnEnter, int drawnItem)
{
    return box->currentIndex() < 0 ? itemOnEnter : drawnItem;
}

void setJumpers(std::initializer_list<TThreeJumper *> jumpers, TJumperState state)
{
    for (TThreeJumper *jumper : jumpers)
        jumper->setJumperState(state);
}

// Labels and jumpers are drawn on their container's own surface, beneath every windowed control
// (edit, list, panel): where a label overlaps an edit, the edit shows and takes the clicks. Among
// themselves the drawn controls keep their order.
void stackDrawnControlsBeneathWindowedOnes(QWidget *root)
{
    QSet<QWidget *> containers;
    for (QLabel *label : root->findChildren<QLabel *>())
        containers.insert(label->parentWidget());
    for (QWidget *container : std::as_const(containers)) {
        const QObjectList children = container->children(); // bottom to top
        for (auto it = children.crbegin(); it != children.crend(); ++it) {
            if (qobject_cast<QLabel *>(*it) || qobject_cast<TJumper *>(*it))
                static_cast<QWidget *>(*it)->lower();
        }
    }
}
} // namespace

TMainForm::TMainForm(QWidget *parent)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui::TMainForm>())
{
    Q_INIT_RESOURCE(pictures); // the pictures live in a static library
    // The layout's classic dialog face and the supporter's faces, where missing, drawn with
    // installed ones of the same kind; the layout's face (8 points) is the program's default.
    startup::standInForMissingFamilies();
    startup::useDialogFaceByDefault(QFont(QStringLiteral("MS Sans Serif"), 8));
    ui->setupUi(this);
    linkBoardView();
    finishLayout();
    nameJumpers();
    connectHandlers();
    createSetSup();
    FormCreate(this);
}

TMainForm::~TMainForm() = default;

// The board view: what the stored layout cannot say about the photograph and its circles (the
// photograph itself, each circle's option panel, the circle the start message presents and the
// menu that receives the per-type menus).
void TMainForm::linkBoardView()
{
    QString error;
    const std::optional<QImage> photo = loadJpegFile(QStringLiteral(":/pictures/board.jpg"), error);
    if (!photo)
        qWarning("%s", qPrintable(error));
    ui->BoardImage1->setPicture(photo.value_or(QImage()));

    const std::pair<TBoardHighlight *, TRadioPanel *> links[] = {
        {ui->BaseHighlight, ui->BasePanel},
        {ui->IRQHighlightHi, ui->IRQPanel},
        {ui->IRQHighlightLo, ui->IRQPanel},
        {ui->DIOCTRHighlight, ui->DIOCTRPanel},
        {ui->AIOHighlight, ui->AIOPanel},
        {ui->DACRangeHighlight, ui->DACRangePanel},
        {ui->SeDiffHighlight, ui->SEDiffPanel},
        {ui->UniHighlight, ui->ADRangePanel},
        // The second IRQ circle, and the circle over the A/D start (timer) jumpers.
        {ui->BoardHighlight1, ui->IRQPanel},
        {ui->BoardHighlight2, ui->TimerJumperPNL},
        {ui->powerHighlight, ui->powerPanel},
    };
    for (const auto &[circle, panel] : links)
        circle->setRadioPanel(panel);
    ui->BoardImage1->setFirst(ui->BaseHighlight);
    ui->BoardImage1->setMenu(ui->MainMenu1);
}

// What the stored layout cannot say: list boxes start without a selection, labels without a
// stored size fit their text and lie beneath the edits and lists, and the timer-jumper drawing
// is decoded from its JPEG.
void TMainForm::finishLayout()
{
    ui->centralwidget->setAutoFillBackground(true);
    QPalette white = ui->centralwidget->palette();
    white.setColor(QPalette::Window, Qt::white);
    ui->centralwidget->setPalette(white);

    for (QComboBox *box : {ui->IRQCombo, ui->DACRangeBoxA, ui->DACRangeBoxB, ui->SEDiffBox,
                           ui->ADRangeBox, ui->ComboBox1})
        box->setCurrentIndex(-1);
    ui->ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ui->ComboBox1->setCompleter(nullptr);
    ui->ComboBox1->setEditText(QStringLiteral("Bus Power"));

    for (QLabel *label : ui->centralwidget->findChildren<QLabel *>()) {
        if (label->geometry().isEmpty())
            label->resize(windowhelpers::oneLineTextSize(label));
    }
    stackDrawnControlsBeneathWindowedOnes(ui->centralwidget);
    // Labels built later on the window (the supporter's title line) go beneath as well.
    ui->centralwidget->installEventFilter(this);
    // The timer jumper drawing sits in a panel hidden until its popup opens: it is decoded when
    // first drawn (shown or rendered), not while the window starts.
    ui->image1->installEventFilter(this);
}

void TMainForm::loadTimerJumperDrawing()
{
    QString error;
    const std::optional<QImage> drawing =
        loadJpegFile(QStringLiteral(":/pictures/timerjumpers.jpg"), error);
    if (!drawing) {
        ui->image1->setWordWrap(true);
        ui->image1->setText(tr("The timer jumper drawing cannot be shown (%1).").arg(error));
        qWarning("%s", qPrintable(error));
    } else {
        ui->image1->setPixmap(QPixmap::fromImage(*drawing));
    }
}

// Each panel's keyboard order: the value's edit or list first, then its jumpers as they are read,
// each named after what it sets on the card (the jumper model's label), so that a screen reader
// says which jumper it is, and a three-pin jumper's cap by the labels printed beside its pins.
void TMainForm::nameJumpers()
{
    const auto chain = [](QWidget *first, std::initializer_list<TJumper *> jumpers) {
        QWidget *previous = first;
        for (TJumper *jumper : jumpers) {
            if (const model::Jumper *known = model::findJumper(jumper->objectName())) {
                jumper->setAccessibleName(QString::fromUtf8(known->label));
                if (auto *three = qobject_cast<TThreeJumper *>(jumper); three && known->onLeftPair)
                    three->setPositionWords(QString::fromUtf8(known->onLeftPair),
                                            QString::fromUtf8(known->onRightPair));
            }
            QWidget::setTabOrder(previous, jumper);
            previous = jumper;
        }
    };
    chain(ui->BaseEdit,
          {ui->BaseJumper9, ui->BaseJumper8, ui->BaseJumper7, ui->BaseJumper6, ui->BaseJumper5});
    chain(ui->IRQCombo, {ui->IRQJumper9, ui->IRQJumper10, ui->IRQJumper11, ui->IRQJumper12,
                         ui->IRQJumper14, ui->IRQJumper15, ui->IRQJumper7, ui->IRQJumper6,
                         ui->IRQJumper5, ui->IRQJumper4, ui->IRQJumper3});
    chain(ui->DACRangeBoxA, {ui->DARangeJumperAA, ui->DARangeJumperA5});
    QWidget::setTabOrder(ui->DARangeJumperA5, ui->DACRangeBoxB);
    chain(ui->DACRangeBoxB, {ui->DARangeJumperBA, ui->DARangeJumperB5});
    chain(ui->SEDiffBox, {ui->SeDiff1, ui->SeDiff2});
    chain(ui->ADRangeBox,
          {ui->ADRangeJumperU1, ui->ADRangeJumperU0, ui->ADRangeJumperA1, ui->ADRangeJumperA0});
    chain(ui->ComboBox1, {ui->powerJumper2, ui->powerJumper1});
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->image1 && event->type() == QEvent::Paint) {
        ui->image1->removeEventFilter(this);
        loadTimerJumperDrawing(); // before the label paints
    }
    if (watched == ui->centralwidget && event->type() == QEvent::ChildPolished &&
        qobject_cast<QLabel *>(static_cast<QChildEvent *>(event)->child()))
        stackDrawnControlsBeneathWindowedOnes(ui->centralwidget);
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::connectHandlers()
{
    connect(ui->Exit2, &QAction::triggered, this, [this] { Exit2Click(ui->Exit2); });

    connect(ui->BaseEdit, &QLineEdit::textChanged, this, [this] { BaseEditChange(ui->BaseEdit); });
    for (TTwoJumper *jumper :
         {ui->BaseJumper5, ui->BaseJumper6, ui->BaseJumper7, ui->BaseJumper8, ui->BaseJumper9})
        jumper->setOnClick([this](QObject *sender) { BaseJumperClick(sender); });

    connect(ui->IRQCombo, &QComboBox::activated, this, [this] { IRQComboChange(ui->IRQCombo); });
    for (TTwoJumper *jumper : ui->IRQPanel->findChildren<TTwoJumper *>())
        jumper->setOnClick([this](QObject *sender) { IRQJumperClick(sender); });
    ui->IRQPanel->setOnEnter([this](QObject *sender) { IRQPanelEnter(sender); });

    connect(ui->DACRangeBoxA, &QComboBox::activated, this,
            [this] { DACRangeBoxAChange(ui->DACRangeBoxA); });
    connect(ui->DACRangeBoxB, &QComboBox::activated, this,
            [this] { DACRangeBoxBChange(ui->DACRangeBoxB); });
    for (TTwoJumper *jumper : {ui->DARangeJumperAA, ui->DARangeJumperA5})
        jumper->setOnClick([this](QObject *sender) { DARangeJumperAClick(sender); });
    for (TTwoJumper *jumper : {ui->DARangeJumperBA, ui->DARangeJumperB5})
        jumper->setOnClick([this](QObject *sender) { DARangeJumperBClick(sender); });
    ui->DACRangePanel->setOnEnter([this](QObject *sender) { DACRangePanelEnter(sender); });

    connect(ui->SEDiffBox, &QComboBox::activated, this, [this] { SEDiffBoxChange(ui->SEDiffBox); });
    for (TThreeJumper *jumper : {ui->SeDiff1, ui->SeDiff2})
        jumper->setOnClick([this](QObject *sender) { SeDiffClick(sender); });
    ui->SEDiffPanel->setOnEnter([this](QObject *sender) { SEDiffPanelEnter(sender); });

    connect(ui->ADRangeBox, &QComboBox::activated, this,
            [this] { ADRangeBoxChange(ui->ADRangeBox); });
    ui->ADRangeJumperU0->setOnClick([this](QObject *sender) { ADRangeJumperU0Click(sender); });
    ui->ADRangeJumperU1->setOnClick([this](QObject *sender) { ADRangeJumperU1Click(sender); });
    ui->ADRangeJumperA0->setOnClick([this](QObject *sender) { ADRangeJumperA0Click(sender); });
    ui->ADRangeJumperA1->setOnClick([this](QObject *sender) { ADRangeJumperA1Click(sender); });
    ui->ADRangePanel->setOnEnter([this](QObject *sender) { ADRangePanelEnter(sender); });

    connect(ui->ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Change(ui->ComboBox1); });
    connect(ui->ComboBox1->lineEdit(), &QLineEdit::textEdited, this, &TMainForm::powerTextEdited);
    for (TThreeJumper *jumper : {ui->powerJumper1, ui->powerJumper2})
        jumper->setOnClick([this](QObject *sender) { powerJumper1Click(sender); });
}

void TMainForm::FormCreate(QObject *)
{
    m_irqJumpers = {ui->IRQJumper3,  ui->IRQJumper4,  ui->IRQJumper5,  ui->IRQJumper6,
                    ui->IRQJumper7,  ui->IRQJumper9,  ui->IRQJumper10, ui->IRQJumper11,
                    ui->IRQJumper12, ui->IRQJumper14, ui->IRQJumper15};
    // At the first idle moment the supporter builds its windows; the help window follows.
    m_setSup->installIdleHook();
}

void TMainForm::Exit2Click(QObject *)
{
    close();
}

// Base address: jumpers A5..A9, closed for a 0 bit. An address the card cannot decode is shown
// beside the entry as the nearest one it can, and the jumpers are drawn for that one.
void TMainForm::BaseEditChange(QObject *)
{
    if (ui->BaseEdit->text().isEmpty()) {
        m_zeroPutBack = true;
        ui->BaseEdit->setText(QStringLiteral("0")); // runs this handler for "0" right away
    } else if (!ui->BaseEdit->text().startsWith(u'0')) {
        m_zeroPutBack = false;
    }

    const std::optional<model::BaseEntry> entry = model::baseEntry(ui->BaseEdit->text());
    QPalette palette = ui->BaseEdit->palette();
    if (!entry) {
        // An entry that is no address only shows as the edit taking its panel's colour.
        palette.setColor(QPalette::Base,
                         toQColor(ui->BasePanel->Color(), ui->BasePanel->palette()));
        ui->BaseEdit->setPalette(palette);
        return;
    }
    ui->BaseLabelFeedback->setText(entry->feedback);
    const model::BaseJumpers closed = model::baseJumpers(entry->address);
    const auto jumpers = baseJumpers();
    for (size_t i = 0; i < jumpers.size(); ++i)
        jumpers[i]->setClosed(closed[i]);
    // The standard edit background comes from the desktop scheme: the edit's own palette may
    // still carry the panel's colour from an invalid entry.
    palette.setColor(QPalette::Base, toQColor(clWindow, QApplication::palette(ui->BaseEdit)));
    ui->BaseEdit->setPalette(palette);
}

std::array<TTwoJumper *, 5> TMainForm::baseJumpers() const
{
    return {ui->BaseJumper5, ui->BaseJumper6, ui->BaseJumper7, ui->BaseJumper8, ui->BaseJumper9};
}

void TMainForm::BaseJumperClick(QObject *)
{
    model::BaseJumpers closed{};
    const auto jumpers = baseJumpers();
    for (size_t i = 0; i < jumpers.size(); ++i)
        closed[i] = jumpers[i]->Closed();
    m_zeroPutBack = false;
    ui->BaseEdit->setText(hexText(model::baseAddressOf(closed)));
}

void TMainForm::IRQComboChange(QObject *)
{
    const model::IrqJumpers closed = model::irqJumpers(ui->IRQCombo->currentIndex());
    for (int i = 0; i < m_irqJumpers.size() && i < model::kIrqLines; ++i)
        m_irqJumpers[i]->setClosed(closed[i]);
}

void TMainForm::IRQJumperClick(QObject *Sender)
{
    auto *jumper = qobject_cast<TTwoJumper *>(Sender);
    if (!jumper)
        return;
    ui->IRQCombo->setCurrentIndex(model::irqItemOnClick(jumper->Tag(), jumper->Closed()));
    IRQComboChange(Sender);
}

void TMainForm::IRQPanelEnter(QObject *Sender)
{
    if (startAt(ui->IRQCombo, model::kIrqItemOnEnter)) // "IRQ 5"
        IRQComboChange(Sender);
}

TMainForm::DacRangeControls TMainForm::dacRangeA() const
{
    return {ui->DACRangeBoxA, ui->DARangeJumperA5, ui->DARangeJumperAA};
}

TMainForm::DacRangeControls TMainForm::dacRangeB() const
{
    return {ui->DACRangeBoxB, ui->DARangeJumperB5, ui->DARangeJumperBA};
}

void TMainForm::drawDacJumpersForChoice(const DacRangeControls &dac)
{
    const model::DacJumpers closed = model::dacJumpers(dac.box->currentIndex());
    dac.tenVolt->setClosed(closed.tenVoltClosed);
    dac.fiveVolt->setClosed(closed.fiveVoltClosed);
}

// The jumper's Tag says which of the pair it is.
void TMainForm::chooseDacRangeOfJumper(const DacRangeControls &dac, QObject *jumper)
{
    dac.box->setCurrentIndex(model::dacItemOnClick(componentTag(jumper)));
}

int TMainForm::dacRangeItemDrawn(const DacRangeControls &dac)
{
    return shownItem(dac.box, model::kDacItemOnEnter,
                     model::dacItemOf({dac.tenVolt->Closed(), dac.fiveVolt->Closed()}));
}

void TMainForm::DACRangeBoxAChange(QObject *)
{
    drawDacJumpersForChoice(dacRangeA());
}

void TMainForm::DACRangeBoxBChange(QObject *)
{
    drawDacJumpersForChoice(dacRangeB());
}

void TMainForm::DARangeJumperAClick(QObject *Sender)
{
    chooseDacRangeOfJumper(dacRangeA(), Sender);
    DACRangeBoxAChange(Sender);
}

void TMainForm::DARangeJumperBClick(QObject *Sender)
{
    chooseDacRangeOfJumper(dacRangeB(), Sender);
    DACRangeBoxBChange(Sender);
}

void TMainForm::DACRangePanelEnter(QObject *Sender)
{
    // Each list on its own: one may have been chosen before the panel was first entered.
    if (startAt(ui->DACRangeBoxA, model::kDacItemOnEnter)) // 0-10 V
        DACRangeBoxAChange(Sender);
    if (startAt(ui->DACRangeBoxB, model::kDacItemOnEnter))
        DACRangeBoxBChange(Sender);
}

void TMainForm::SEDiffBoxChange(QObject *)
{
    setJumpers({ui->SeDiff1, ui->SeDiff2},
               jumperState(model::inputModeCap(ui->SEDiffBox->currentIndex())));
}

void TMainForm::SeDiffClick(QObject *Sender)
{
    auto *jumper = qobject_cast<TThreeJumper *>(Sender);
    if (!jumper)
        return;
    ui->SEDiffBox->setCurrentIndex(model::inputModeItemOf(capOf(jumper->JumperState())));
    SEDiffBoxChange(Sender);
}

void TMainForm::SEDiffPanelEnter(QObject *Sender)
{
    if (startAt(ui->SEDiffBox, model::kInputModeItemOnEnter))
        SEDiffBoxChange(Sender);
}

void TMainForm::ADRangeBoxChange(QObject *)
{
    if (ui->ADRangeBox->currentIndex() < 0)
        ui->ADRangeBox->setCurrentIndex(model::kAdRangeItemOnEnter);
    showAdRange(model::adRangeCaps(ui->ADRangeBox->currentIndex()));
}

model::AdRangeCaps TMainForm::adRangeShown() const
{
    return {capOf(ui->ADRangeJumperU0->JumperState()), capOf(ui->ADRangeJumperA0->JumperState())};
}

// The unipolar pair first, then the gain pair; a jumper already in place does not change.
void TMainForm::showAdRange(const model::AdRangeCaps &caps)
{
    setJumpers({ui->ADRangeJumperU0, ui->ADRangeJumperU1}, jumperState(caps.unipolar));
    setJumpers({ui->ADRangeJumperA0, ui->ADRangeJumperA1}, jumperState(caps.gain));
}

void TMainForm::adRangeJumperClicked(TThreeJumper *clicked, TThreeJumper *partner,
                                     model::AdPair pair)
{
    partner->setJumperState(clicked->JumperState());
    showAdRange(model::adRangeCapsOnClick(adRangeShown(), pair));
    selectAdRangeFromJumpers();
}

void TMainForm::selectAdRangeFromJumpers()
{
    ui->ADRangeBox->setCurrentIndex(model::adRangeItemOf(adRangeShown()));
}

void TMainForm::ADRangeJumperU0Click(QObject *)
{
    adRangeJumperClicked(ui->ADRangeJumperU0, ui->ADRangeJumperU1, model::AdPair::Unipolar);
}

void TMainForm::ADRangeJumperU1Click(QObject *)
{
    adRangeJumperClicked(ui->ADRangeJumperU1, ui->ADRangeJumperU0, model::AdPair::Unipolar);
}

void TMainForm::ADRangeJumperA0Click(QObject *)
{
    adRangeJumperClicked(ui->ADRangeJumperA0, ui->ADRangeJumperA1, model::AdPair::Gain);
}

void TMainForm::ADRangeJumperA1Click(QObject *)
{
    adRangeJumperClicked(ui->ADRangeJumperA1, ui->ADRangeJumperA0, model::AdPair::Gain);
}

void TMainForm::ADRangePanelEnter(QObject *Sender)
{
    if (startAt(ui->ADRangeBox, model::kAdRangeItemOnEnter))
        ADRangeBoxChange(Sender);
}

void TMainForm::ComboBox1Change(QObject *)
{
    drawPowerJumpersForChoice();
}

void TMainForm::drawPowerJumpersForChoice()
{
    // A typed text that is no item leaves the drawing as it is.
    if (const auto cap = model::powerCap(ui->ComboBox1->currentIndex()))
        setJumpers({ui->powerJumper1, ui->powerJumper2}, jumperState(*cap));
}

// Either power jumper: both move together.
void TMainForm::powerJumper1Click(QObject *)
{
    choosePowerItemAfterClick();
    ComboBox1Change(nullptr);
}

void TMainForm::choosePowerItemAfterClick()
{
    ui->ComboBox1->setCurrentIndex(model::powerItemOnClick(ui->ComboBox1->currentIndex()));
}

// Typing into the power box selects the item whose text it matches, or none.
void TMainForm::powerTextEdited(const QString &text)
{
    QComboBox *box = ui->ComboBox1;
    QLineEdit *edit = box->lineEdit();
    const int cursor = edit->cursorPosition();
    const int match = box->findText(text, Qt::MatchExactly);
    {
        const QSignalBlocker blocker(box);
        box->setCurrentIndex(match);
        if (box->currentText() != text)
            box->setEditText(text);
    }
    edit->setCursorPosition(cursor);
    ComboBox1Change(box);
}

// The maker's and the card's names for the title line, help text and support text. No card
// texts are supplied, so there is no installed-cards window and the driver is never loaded.
void TMainForm::createSetSup()
{
    m_setSup = new TSetupSupporter(this);
    m_setSup->setObjectName(QStringLiteral("SetSup"));
    m_setSup->setCompanyName(model::companyName());
    m_setSup->setCardNameA(model::cardName());
    m_setSup->setCardNameB(model::cardName());
    m_setSup->setChangeButtons(true);
    m_setSup->setCallHow(
        QStringLiteral("Monday to Friday from 8:00 a.m. to 5:00 p.m. at (555) 555-0147"));
    connect(ui->Howtousethisprogram1, &QAction::triggered, this,
            [this] { Howtousethisprogram1Click(ui->Howtousethisprogram1); });
    connect(ui->TechnicalSupport1, &QAction::triggered, this,
            [this] { TechnicalSupport1Click(ui->TechnicalSupport1); });
}

// Help, How to use this program.
void TMainForm::Howtousethisprogram1Click(QObject *)
{
    showSupporterWindow(m_setSup->HelpForm());
}

// Help, Technical Support.
void TMainForm::TechnicalSupport1Click(QObject *)
{
    showSupporterWindow(m_setSup->TechForm());
}

// The supporter builds its windows at the first idle moment; before that there is none to show.
void TMainForm::showSupporterWindow(QWidget *window)
{
    if (window) {
        window->show();
        window->raise();
    }
}

CardSettings TMainForm::settingsShown() const
{
    CardSettings settings;
    model::BaseJumpers base{};
    const auto jumpers = baseJumpers();
    for (size_t i = 0; i < jumpers.size(); ++i)
        base[i] = jumpers[i]->Closed();
    settings.baseAddress = model::baseAddressOf(base);

    model::IrqJumpers irq{};
    for (int i = 0; i < m_irqJumpers.size() && i < model::kIrqLines; ++i)
        irq[i] = m_irqJumpers[i]->Closed();
    settings.irqItem = shownItem(ui->IRQCombo, model::kIrqItemOnEnter, model::irqItemOf(irq));

    settings.dacARangeItem = dacRangeItemDrawn(dacRangeA());
    settings.dacBRangeItem = dacRangeItemDrawn(dacRangeB());
    settings.inputModeItem = shownItem(ui->SEDiffBox, model::kInputModeItemOnEnter,
                                       model::inputModeItemOf(capOf(ui->SeDiff1->JumperState())));
    settings.adRangeItem =
        shownItem(ui->ADRangeBox, model::kAdRangeItemOnEnter, model::adRangeItemOf(adRangeShown()));
    settings.powerItem = model::powerItemOf(capOf(ui->powerJumper1->JumperState()));
    return settings;
}

QString TMainForm::baseAddressTyped() const
{
    return ui->BaseEdit->text();
}

QString TMainForm::baseAddressTypedAfterZero() const
{
    return m_zeroPutBack ? ui->BaseEdit->text().mid(1) : QString();
}

void TMainForm::applySettings(const CardSettings &settings)
{
    const QString address = hexText(settings.baseAddress & kBaseAddressMask);
    m_zeroPutBack = false;
    if (ui->BaseEdit->text() == address)
        BaseEditChange(ui->BaseEdit); // an equal text raises no change of its own
    else
        ui->BaseEdit->setText(address);

    // Choosing by program raises no change of its own.
    const auto choose = [this](QComboBox *box, int item, void (TMainForm::*handler)(QObject *)) {
        box->setCurrentIndex(item);
        (this->*handler)(box);
    };
    choose(ui->IRQCombo, settings.irqItem, &TMainForm::IRQComboChange);
    choose(ui->DACRangeBoxA, settings.dacARangeItem, &TMainForm::DACRangeBoxAChange);
    choose(ui->DACRangeBoxB, settings.dacBRangeItem, &TMainForm::DACRangeBoxBChange);
    choose(ui->SEDiffBox, settings.inputModeItem, &TMainForm::SEDiffBoxChange);
    choose(ui->ADRangeBox, settings.adRangeItem, &TMainForm::ADRangeBoxChange);
    choose(ui->ComboBox1, settings.powerItem, &TMainForm::ComboBox1Change);
}
