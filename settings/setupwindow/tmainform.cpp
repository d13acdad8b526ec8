#include "tmainform.h"

#include "baseaddress.h"
#include "fontstandins.h"
#include "jpegimage.h"
#include "settingsfilemenu.h"
#include "tboardhighlight.h"
#include "tboardimage.h"
#include "tradiopanel.h"
#include "tsetupsupporter.h"
#include "tthreejumper.h"
#include "ttwojumper.h"
#include "ui_tmainform.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSet>

using namespace SetupCtrls;

namespace {
// The base-address jumpers by address bit: a closed jumper is a 0 bit.
constexpr int kFirstBaseBit = 5;
constexpr int kLastBaseBit = 9;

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
    // installed ones of the same kind.
    startup::standInForMissingFamilies();
    ui->setupUi(this);
    linkBoardView();
    finishLayout();
    nameJumpers();
    connectHandlers();
    createSetSup();
    new SettingsFileMenu(this); // the File menu's settings-file entries, owned by the window
    FormCreate(this);
}

TMainForm::~TMainForm() = default;

// The board view: what the stored layout cannot say about the photograph and its circles (the
// photograph itself, each circle's option panel, the circle the start message presents and the
// menu that receives the per-type menus).
void TMainForm::linkBoardView()
{
    QString error;
    const QImage photo = loadJpegFile(QStringLiteral(":/pictures/board.jpg"), &error);
    if (photo.isNull())
        qWarning("%s", qPrintable(error));
    ui->BoardImage1->setPicture(photo);

    const std::pair<TBoardHighlight *, TRadioPanel *> links[] = {
        {ui->BaseHighlight, ui->BasePanel},     {ui->IRQHighlightHi, ui->IRQPanel},
        {ui->IRQHighlightLo, ui->IRQPanel},     {ui->DIOCTRHighlight, ui->DIOCTRPanel},
        {ui->AIOHighlight, ui->AIOPanel},       {ui->DACRangeHighlight, ui->DACRangePanel},
        {ui->SeDiffHighlight, ui->SEDiffPanel}, {ui->UniHighlight, ui->ADRangePanel},
        {ui->BoardHighlight1, ui->IRQPanel},    {ui->BoardHighlight2, ui->TimerJumperPNL},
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
            label->adjustSize();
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
    const QImage drawing = loadJpegFile(QStringLiteral(":/pictures/timerjumpers.jpg"), &error);
    if (drawing.isNull()) {
        ui->image1->setWordWrap(true);
        ui->image1->setText(tr("The timer jumper drawing cannot be shown (%1).").arg(error));
        qWarning("%s", qPrintable(error));
    } else {
        ui->image1->setPixmap(QPixmap::fromImage(drawing));
    }
}

// Each panel's keyboard order: the value's edit or list first, then its jumpers as they are read,
// each named after what it sets on the card, so that a screen reader says which jumper it is.
void TMainForm::nameJumpers()
{
    using Named = std::pair<TJumper *, const char *>;
    const auto chain = [](QWidget *first, std::initializer_list<Named> jumpers) {
        QWidget *previous = first;
        for (const auto &[jumper, name] : jumpers) {
            jumper->setAccessibleName(QString::fromUtf8(name));
            QWidget::setTabOrder(previous, jumper);
            previous = jumper;
        }
    };
    chain(ui->BaseEdit, {{ui->BaseJumper9, "Jumper A9"},
                         {ui->BaseJumper8, "Jumper A8"},
                         {ui->BaseJumper7, "Jumper A7"},
                         {ui->BaseJumper6, "Jumper A6"},
                         {ui->BaseJumper5, "Jumper A5"}});
    chain(ui->IRQCombo, {{ui->IRQJumper9, "IRQ 9 jumper"},
                         {ui->IRQJumper10, "IRQ 10 jumper"},
                         {ui->IRQJumper11, "IRQ 11 jumper"},
                         {ui->IRQJumper12, "IRQ 12 jumper"},
                         {ui->IRQJumper14, "IRQ 14 jumper"},
                         {ui->IRQJumper15, "IRQ 15 jumper"},
                         {ui->IRQJumper7, "IRQ 7 jumper"},
                         {ui->IRQJumper6, "IRQ 6 jumper"},
                         {ui->IRQJumper5, "IRQ 5 jumper"},
                         {ui->IRQJumper4, "IRQ 4 jumper"},
                         {ui->IRQJumper3, "IRQ 3 jumper"}});
    chain(ui->DACRangeBoxA, {{ui->DARangeJumperAA, "DAC A 0-5V jumper"},
                             {ui->DARangeJumperA5, "DAC A 0-10V jumper"}});
    QWidget::setTabOrder(ui->DARangeJumperA5, ui->DACRangeBoxB);
    chain(ui->DACRangeBoxB, {{ui->DARangeJumperBA, "DAC B 0-5V jumper"},
                             {ui->DARangeJumperB5, "DAC B 0-10V jumper"}});
    chain(ui->SEDiffBox, {{ui->SeDiff1, "Single ended/differential jumper 1"},
                          {ui->SeDiff2, "Single ended/differential jumper 2"}});
    chain(ui->ADRangeBox, {{ui->ADRangeJumperU1, "Unipolar/bipolar jumper U1"},
                           {ui->ADRangeJumperU0, "Unipolar/bipolar jumper U0"},
                           {ui->ADRangeJumperA1, "A/D gain jumper A1"},
                           {ui->ADRangeJumperA0, "A/D gain jumper A0"}});
    chain(ui->ComboBox1, {{ui->powerJumper2, "Power source jumper 2"},
                          {ui->powerJumper1, "Power source jumper 1"}});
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
    if (ui->BaseEdit->text().isEmpty())
        ui->BaseEdit->setText(QStringLiteral("0")); // runs this handler for "0" right away

    const QString text = ui->BaseEdit->text();
    const std::optional<quint32> value = parseHexAddress(text);
    QPalette palette = ui->BaseEdit->palette();
    if (!value) {
        // An entry that is no address only shows as the edit taking its panel's colour.
        palette.setColor(QPalette::Base,
                         toQColor(ui->BasePanel->Color(), ui->BasePanel->palette()));
        ui->BaseEdit->setPalette(palette);
        return;
    }
    const quint32 settable = *value & kBaseAddressMask;
    const QString canonical = hexText(settable);
    ui->BaseLabelFeedback->setText(canonical == normalisedHexText(text) ? QString() : canonical);

    TTwoJumper *const jumpers[] = {ui->BaseJumper5, ui->BaseJumper6, ui->BaseJumper7,
                                   ui->BaseJumper8, ui->BaseJumper9};
    for (int bit = kFirstBaseBit; bit <= kLastBaseBit; ++bit)
        jumpers[bit - kFirstBaseBit]->setClosed(!(settable & (1u << bit)));
    // The standard edit background comes from the desktop scheme: the edit's own palette may
    // still carry the panel's colour from an invalid entry.
    palette.setColor(QPalette::Base, toQColor(clWindow, QApplication::palette(ui->BaseEdit)));
    ui->BaseEdit->setPalette(palette);
}

void TMainForm::BaseJumperClick(QObject *)
{
    const TTwoJumper *jumpers[] = {ui->BaseJumper5, ui->BaseJumper6, ui->BaseJumper7,
                                   ui->BaseJumper8, ui->BaseJumper9};
    quint32 value = 0;
    for (int bit = kFirstBaseBit; bit <= kLastBaseBit; ++bit) {
        if (!jumpers[bit - kFirstBaseBit]->Closed())
            value |= 1u << bit;
    }
    ui->BaseEdit->setText(hexText(value));
}

// IRQ: item k (1..11) of the list closes only IRQ jumper k-1; "IRQs Disabled" opens them all.
void TMainForm::IRQComboChange(QObject *)
{
    const int index = ui->IRQCombo->currentIndex();
    for (int i = 0; i < m_irqJumpers.size(); ++i)
        m_irqJumpers[i]->setClosed(index == i + 1);
}

void TMainForm::IRQJumperClick(QObject *Sender)
{
    auto *jumper = qobject_cast<TTwoJumper *>(Sender);
    if (!jumper)
        return;
    ui->IRQCombo->setCurrentIndex(jumper->Closed() ? jumper->Tag() : 0);
    IRQComboChange(Sender);
}

void TMainForm::IRQPanelEnter(QObject *Sender)
{
    if (startAt(ui->IRQCombo, 3)) // "IRQ 5"
        IRQComboChange(Sender);
}

// DAC ranges: the first item (0-10 V) closes the "5" jumper, anything else the other one.
void TMainForm::DACRangeBoxAChange(QObject *)
{
    const bool tenVolts = ui->DACRangeBoxA->currentIndex() == 0;
    ui->DARangeJumperA5->setClosed(tenVolts);
    ui->DARangeJumperAA->setClosed(!tenVolts);
}

void TMainForm::DACRangeBoxBChange(QObject *)
{
    const bool tenVolts = ui->DACRangeBoxB->currentIndex() == 0;
    ui->DARangeJumperB5->setClosed(tenVolts);
    ui->DARangeJumperBA->setClosed(!tenVolts);
}

void TMainForm::DARangeJumperAClick(QObject *Sender)
{
    ui->DACRangeBoxA->setCurrentIndex(componentTag(Sender));
    DACRangeBoxAChange(Sender);
}

void TMainForm::DARangeJumperBClick(QObject *Sender)
{
    ui->DACRangeBoxB->setCurrentIndex(componentTag(Sender));
    DACRangeBoxBChange(Sender);
}

void TMainForm::DACRangePanelEnter(QObject *Sender)
{
    // Each list on its own: one may have been chosen before the panel was first entered.
    if (startAt(ui->DACRangeBoxA, 0)) // 0-10 V
        DACRangeBoxAChange(Sender);
    if (startAt(ui->DACRangeBoxB, 0))
        DACRangeBoxBChange(Sender);
}

// Input mode: both jumpers left for 8 differential channels, right for 16 single-ended.
void TMainForm::SEDiffBoxChange(QObject *)
{
    const TJumperState state = ui->SEDiffBox->currentIndex() == 0 ? jsLeft : jsRight;
    setJumpers({ui->SeDiff1, ui->SeDiff2}, state);
}

void TMainForm::SeDiffClick(QObject *Sender)
{
    auto *jumper = qobject_cast<TThreeJumper *>(Sender);
    if (!jumper)
        return;
    ui->SEDiffBox->setCurrentIndex(jumper->JumperState() == jsRight ? 1 : 0);
    SEDiffBoxChange(Sender);
}

void TMainForm::SEDiffPanelEnter(QObject *Sender)
{
    if (startAt(ui->SEDiffBox, 0)) // eight differential channels
        SEDiffBoxChange(Sender);
}

// A/D range: bit 1 of the item puts the U pair (unipolar) left, bit 0 the A pair (gain) left.
void TMainForm::ADRangeBoxChange(QObject *)
{
    if (ui->ADRangeBox->currentIndex() < 0)
        ui->ADRangeBox->setCurrentIndex(0);
    const int index = ui->ADRangeBox->currentIndex();
    setJumpers({ui->ADRangeJumperU0, ui->ADRangeJumperU1}, (index & 2) ? jsLeft : jsRight);
    setJumpers({ui->ADRangeJumperA0, ui->ADRangeJumperA1}, (index & 1) ? jsLeft : jsRight);
}

void TMainForm::adRangeJumperClicked(TThreeJumper *clicked, TThreeJumper *partner, bool uPair)
{
    partner->setJumperState(clicked->JumperState());
    // Both pairs left (low-resolution 0-10 V) is only chosen from the list: the pair clicked
    // last keeps its state and the other goes right.
    if (ui->ADRangeJumperU0->JumperState() == jsLeft &&
        ui->ADRangeJumperA0->JumperState() == jsLeft) {
        if (uPair)
            setJumpers({ui->ADRangeJumperA0, ui->ADRangeJumperA1}, jsRight);
        else
            setJumpers({ui->ADRangeJumperU0, ui->ADRangeJumperU1}, jsRight);
    }
    selectAdRangeFromJumpers();
}

void TMainForm::selectAdRangeFromJumpers()
{
    const int index = (ui->ADRangeJumperA0->JumperState() == jsLeft ? 1 : 0) +
                      (ui->ADRangeJumperU0->JumperState() == jsLeft ? 2 : 0);
    ui->ADRangeBox->setCurrentIndex(index);
}

void TMainForm::ADRangeJumperU0Click(QObject *)
{
    adRangeJumperClicked(ui->ADRangeJumperU0, ui->ADRangeJumperU1, true);
}

void TMainForm::ADRangeJumperU1Click(QObject *)
{
    adRangeJumperClicked(ui->ADRangeJumperU1, ui->ADRangeJumperU0, true);
}

void TMainForm::ADRangeJumperA0Click(QObject *)
{
    adRangeJumperClicked(ui->ADRangeJumperA0, ui->ADRangeJumperA1, false);
}

void TMainForm::ADRangeJumperA1Click(QObject *)
{
    adRangeJumperClicked(ui->ADRangeJumperA1, ui->ADRangeJumperA0, false);
}

void TMainForm::ADRangePanelEnter(QObject *Sender)
{
    if (startAt(ui->ADRangeBox, 0)) // +-5 V
        ADRangeBoxChange(Sender);
}

// Power source: both jumpers right for bus power, left for external, open for the DC/DC option.
void TMainForm::ComboBox1Change(QObject *)
{
    static constexpr TJumperState kByItem[] = {jsRight, jsLeft, jsOpen};
    const int index = ui->ComboBox1->currentIndex();
    if (index < 0 || index > 2)
        return; // a typed text that is no item leaves the drawing as it is
    setJumpers({ui->powerJumper1, ui->powerJumper2}, kByItem[index]);
}

void TMainForm::powerJumper1Click(QObject *)
{
    const int index = ui->ComboBox1->currentIndex();
    ui->ComboBox1->setCurrentIndex(index == 2 ? 0 : index + 1);
    ComboBox1Change(nullptr);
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
    m_setSup->setCompanyName(QStringLiteral("Dalvex"));
    m_setSup->setCardNameA(QStringLiteral("VX-8212"));
    m_setSup->setCardNameB(QStringLiteral("VX-8212"));
    m_setSup->setChangeButtons(true);
    m_setSup->setCallHow(
        QStringLiteral("Monday to Friday from 8:00 a.m. to 5:00 p.m. at (555) 555-0147"));
    connect(ui->Howtousethisprogram1, &QAction::triggered, this,
            [this] { Howtousethisprogram1Click(ui->Howtousethisprogram1); });
    connect(ui->TechnicalSupport1, &QAction::triggered, this,
            [this] { TechnicalSupport1Click(ui->TechnicalSupport1); });
}

void TMainForm::Howtousethisprogram1Click(QObject *)
{
    if (QWidget *help = m_setSup->HelpForm()) {
        help->show();
        help->raise();
    }
}

void TMainForm::TechnicalSupport1Click(QObject *)
{
    if (QWidget *tech = m_setSup->TechForm()) {
        tech->show();
        tech->raise();
    }
}
