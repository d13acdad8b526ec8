#include "formats/helptext.h"

#include "formats/rtfreader.h"

QByteArray buildHelpRtf(const QString &companyName, const QString &cardName, bool series,
                        bool multiPort, bool cardListing)
{
    const QString company = rtfEscape(companyName);
    const QString card = rtfEscape(cardName);
    QString rtf = QStringLiteral(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 "
        "Verdana;}}{\\colortbl\\red64\\green64\\blue64;\\red255\\green255\\blue64;\\red64\\green64"
        "\\blue255;\\red255\\green64\\blue64;}\\viewkind4\\uc1\\pard\\f0\\fs32\\cf0\r\n{\\b ");
    rtf += company + QLatin1Char(' ') + card;
    if (series)
        rtf += QStringLiteral(" Series");
    rtf += QStringLiteral(" Settings Program}\\par\\par\\fs24\r\n");
    rtf += QStringLiteral(
        "This program will help you configure the option jumpers and settings associated with "
        "this product. You should have the product in-hand when first using this "
        "program.\\par\\par\r\n");
    rtf += QStringLiteral("{\\cf1\\fs24\\b Yellow circles} provide information on configuring "
                          "jumpers and switches.\\par\\par\r\n");
    rtf += QStringLiteral("{\\cf2\\fs24\\b Blue circles} are informational only. They provide "
                          "information on standard and optional features of the product "
                          "family.\\par\\par\r\n");
    rtf += QStringLiteral("{\\cf3\\fs24\\b Red circles} handle calibration and types of "
                          "configuration that require actually controlling the hardware device. "
                          "Run this settings program again once the card is installed. ");
    rtf += QStringLiteral("Repeat the {\\cf1 setup circles} (using the same settings) to configure "
                          "this program, then perform the {\\cf3 calibration "
                          "circles}.\\par\\par\r\n");
    rtf += QStringLiteral("Mouse over the highlight circles to see configuration or information "
                          "popups for {\\cf1 setup}, {\\cf2 features}, and {\\cf3 calibration}. "
                          "Click a highlight circle to make its popup remain on-screen. ");
    rtf += QStringLiteral("You can have all or as many of these popups onscreen at the same time "
                          "as you desire.\\par\\par\r\n");
    if (multiPort)
        rtf += QStringLiteral(
            "{\\fs32\\b Note:} Make sure to set the jumpers for each option group \\emdash  the "
            "configuration options for each port are handled identically; this program only "
            "shows the setup once, but you need to perform this setup for each group of options "
            "on your device.\\par\\par\r\n");
    if (cardListing)
        rtf += QStringLiteral("To see a list of ") + card +
               QStringLiteral(" cards installed, click \"Display ") + card +
               QStringLiteral(" Cards Installed\" under the File menu.\\par\\par\r\n");
    rtf += QLatin1Char('}');
    return rtf.toLatin1(); // all ASCII: the names are escaped
}
