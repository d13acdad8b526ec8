/*
 * Assembles the help shown to the user as one RTF string: fixed paragraphs held as constants, with
 * the company and card names escaped in between. buildHelpRtf sets the order, and the pieces
 * depend on it: the header opens the outer group and sets up the tables, the title drops the size
 * for the paragraphs after it, and the last brace closes the group.
 */
#include "formats/helptext.h"

#include "formats/rtfreader.h"

namespace {

// The outer group stays open here. Colours count from 0 in table order: 0 grey for body text, 1
// yellow, 2 blue, 3 red, so reordering them recolours every \cf below.
constexpr QByteArrayView Header =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 "
    "Verdana;}}{\\colortbl\\red64\\green64\\blue64;\\red255\\green255\\blue64;\\red64\\green64"
    "\\blue255;\\red255\\green64\\blue64;}\\viewkind4\\uc1\\pard\\f0\\fs32\\cf0\r\n";

constexpr QByteArrayView Introduction =
    "This program will help you configure the option jumpers and settings associated with "
    "this product. You should have the product in-hand when first using this "
    "program.\\par\\par\r\n"
    "{\\cf1\\fs24\\b Yellow circles} provide information on configuring "
    "jumpers and switches.\\par\\par\r\n"
    "{\\cf2\\fs24\\b Blue circles} are informational only. They provide "
    "information on standard and optional features of the product "
    "family.\\par\\par\r\n"
    "{\\cf3\\fs24\\b Red circles} handle calibration and types of "
    "configuration that require actually controlling the hardware device. "
    "Run this settings program again once the card is installed. "
    "Repeat the {\\cf1 setup circles} (using the same settings) to configure "
    "this program, then perform the {\\cf3 calibration "
    "circles}.\\par\\par\r\n"
    "Mouse over the highlight circles to see configuration or information "
    "popups for {\\cf1 setup}, {\\cf2 features}, and {\\cf3 calibration}. "
    "Click a highlight circle to make its popup remain on-screen. "
    "You can have all or as many of these popups onscreen at the same time "
    "as you desire.\\par\\par\r\n";

// The first space after \emdash only ends the control word; the second is the one displayed.
constexpr QByteArrayView MultiPortNote =
    "{\\fs32\\b Note:} Make sure to set the jumpers for each option group \\emdash  the "
    "configuration options for each port are handled identically; this program only "
    "shows the setup once, but you need to perform this setup for each group of options "
    "on your device.\\par\\par\r\n";

// What each piece adds to its names, for the room kept before writing.
constexpr qsizetype TitleText = 48;
// The fixed text is 17 + 33 + 48 = 98 bytes here and at most 45 in the title, so longer wording
// may need larger numbers to keep to one allocation.
constexpr qsizetype CardListingText = 104;

} // namespace

QByteArrayView helpRtfHeader()
{
    return Header;
}

void appendHelpRtfTitle(QByteArray &rtf, const QString &companyName, const QString &cardName,
                        bool series)
{
    rtf += "{\\b ";
    appendRtfEscaped(rtf, companyName);
    rtf += ' ';
    appendRtfEscaped(rtf, cardName);
    if (series)
        rtf += " Series";
    // \fs24 (12 pt, in half-points) stands after the brace, since inside the group it would be
    // undone there and the body would keep the title's 16 pt.
    rtf += " Settings Program}\\par\\par\\fs24\r\n";
}

void appendHelpRtfCardListing(QByteArray &rtf, const QString &cardName)
{
    rtf += "To see a list of ";
    const qsizetype start = rtf.size();
    appendRtfEscaped(rtf, cardName);
    const qsizetype length = rtf.size() - start;
    // The name escaped once, and its bytes copied in room kept for them.
    constexpr QByteArrayView Between = " cards installed, click \"Display ";
    constexpr QByteArrayView End = " Cards Installed\" under the File menu.\\par\\par\r\n";
    // Reserving before constData() is taken keeps the buffer from moving while the name is copied
    // from it. The offset start stays good either way.
    rtf.reserve(rtf.size() + Between.size() + length + End.size());
    rtf += Between;
    rtf.append(rtf.constData() + start, length);
    rtf += End;
}

QByteArray buildHelpRtf(const QString &companyName, const QString &cardName, bool series,
                        bool multiPort, bool cardListing)
{
    // Written once into room kept for the whole text: it is built each time the program starts
    // and for every input the fuzz target reads. A name's escape takes at most 9 bytes a unit.
    QByteArray rtf;
    // The card name counts three times, once in the title and twice in the listing; the 1 is the
    // closing brace.
    rtf.reserve(Header.size() + TitleText + Introduction.size() + MultiPortNote.size() +
                CardListingText + 1 + 9 * (companyName.size() + 3 * cardName.size()));
    rtf += Header;
    appendHelpRtfTitle(rtf, companyName, cardName, series);
    rtf += Introduction;
    if (multiPort)
        rtf += MultiPortNote;
    if (cardListing)
        appendHelpRtfCardListing(rtf, cardName);
    rtf += '}';
    return rtf;
}
