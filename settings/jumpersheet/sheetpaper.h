#pragma once

#include <QPageSize>
#include <QProcessEnvironment>
#include <QString>

// The paper the exported jumper sheet is laid out on, chosen as the system's other programs
// choose it, the first that names a paper this program knows:
//   1. PAPERSIZE, a paper's name ("a4", "letter", ...), as the paper library reads it;
//   2. the locale's paper: LC_ALL, else LC_PAPER, by its territory (Letter where that paper is
//      the custom, as in the United States and Canada, A4 elsewhere);
//   3. the system's paper setting, the first word of the file PAPERCONF names, else of
//      systemPaperFile (/etc/papersize);
//   4. LANG's territory, as under 2;
//   5. A4.
// A variable that is empty, a locale without a territory ("C", "POSIX", "en") and a name that
// is no known paper are passed over.
QPageSize::PageSizeId sheetPaper(const QProcessEnvironment &environment,
                                 const QString &systemPaperFile);

// The paper for this process's environment and the system's /etc/papersize.
QPageSize::PageSizeId sheetPaper();
