#include "fontstandins.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QSet>
#include <qpa/qplatformfontdatabase.h>

namespace startup {

QList<FamilyStandIns> programFamilies()
{
    const QString liberationSans = QStringLiteral("Liberation Sans");
    const QString dejaVuSans = QStringLiteral("DejaVu Sans");
    return {
        // Faces of Arial's widths keep the texts within their designed controls.
        {QStringLiteral("MS Sans Serif"),
         {liberationSans, QStringLiteral("Arial"), QStringLiteral("Nimbus Sans"),
          QStringLiteral("Helvetica"), dejaVuSans}},
        // Wide humanist faces: DejaVu Sans shares Verdana's design and is the closest to Tahoma.
        {QStringLiteral("Tahoma"), {dejaVuSans, liberationSans}},
        {QStringLiteral("Verdana"), {dejaVuSans, liberationSans}},
    };
}

QStringList standInForMissingFamilies(const QList<FamilyStandIns> &table)
{
    // The installed families (this also loads the font database, which the first font drawn
    // would load anyway). Asking for one family at a time would ask the font system to resolve
    // each name.
    QSet<QString> installed;
    for (const QString &family : QFontDatabase::families())
        installed.insert(family.toCaseFolded());

    QStringList resolved;
    for (const FamilyStandIns &entry : table) {
        if (installed.contains(entry.family.toCaseFolded()))
            continue; // the face itself is drawn
        for (const QString &standIn : entry.standIns) {
            if (installed.contains(standIn.toCaseFolded())) {
                // The font database then finds the family under this name as well, as it finds
                // a face under its localised names.
                QPlatformFontDatabase::registerAliasToFontFamily(standIn, entry.family);
                resolved.append(entry.family);
                break;
            }
        }
    }
    return resolved;
}

void useDialogFaceByDefault(QFont dialogFace)
{
    dialogFace.setStyleStrategy(QFont::PreferNoShaping);
    QGuiApplication::setFont(dialogFace);
}

} // namespace startup
