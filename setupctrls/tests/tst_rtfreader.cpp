/*
 * Feeds RTF byte strings to readRtf and checks the QTextDocument it fills: the text, the
 * paragraphs, and the font, size, weight and colour of single phrases. The input is either written
 * by hand or built by buildHelpRtf, so the writer of the help text and its reader are checked
 * against each other. Two helpers carry most checks, one giving the bare text and one the format
 * of a phrase. Slots ending in _data fill a table, and Qt Test runs the slot of the same name once
 * for each of its rows. The later tests cover names that contain RTF syntax, input cut off at each
 * length, and random bytes.
 */
#include "formats/helptext.h"
#include "formats/rtfreader.h"

#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

namespace {

// Reads the RTF into a fresh document, so no state passes from one call to the next. The raw text
// is taken because toPlainText() would turn a non-breaking space into an ordinary one, which the
// row with \~ has to tell apart. Block boundaries are U+2029 in raw text and become line feeds
// here, so two paragraphs a and b read as "a\nb".
QString plainText(const QByteArray &rtf)
{
    QTextDocument document;
    readRtf(rtf, &document);
    return document.toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

// The character format of the first occurrence of a phrase in the document.
QTextCharFormat formatOf(QTextDocument &document, const QString &phrase)
{
    // The search ignores case by default and stops at the first match, so a phrase must be picked
    // whose first occurrence is the one meant. It does not match across a paragraph boundary.
    QTextCursor found = document.find(phrase);
    // A phrase that is not found gives an empty format. Its point size reads as 0, so a size check
    // fails, but its weight reads as Normal; a check for normal weight alone would not notice the
    // missing phrase.
    if (found.isNull())
        return {};
    QTextCursor at(&document);
    // QTextCursor::charFormat() describes the character before the cursor. For a match starting at
    // 0 the cursor goes to 1, which yields the format of character 0; position 0 itself has no
    // character before it.
    at.setPosition(found.selectionStart() + 1); // the format of the phrase's first character
    return at.charFormat();
}

} // namespace

class tst_RtfReader : public QObject
{
    Q_OBJECT

private slots:
    void helpTextShowsTitleBoldAndCircleNamesInTheirColours()
    {
        QTextDocument document;
        // The three flags are series, multiPort and cardListing, in that order. With all of them
        // on, the text holds the word Series and its optional paragraphs, which the checks below
        // look for.
        readRtf(buildHelpRtf(QStringLiteral("Dalvex"), QStringLiteral("VX-8212"), true, true, true),
                &document);
        QCOMPARE(document.firstBlock().text(),
                 QStringLiteral("Dalvex VX-8212 Series Settings Program"));

        const QTextCharFormat title = formatOf(document, QStringLiteral("Dalvex VX-8212"));
        QCOMPARE(title.fontWeight(), int(QFont::Bold));
        QCOMPARE(title.fontPointSize(), 16.0);
        QCOMPARE(title.foreground().color(), QColor(64, 64, 64));
        QCOMPARE(title.fontFamilies().toStringList(), QStringList{QStringLiteral("Verdana")});

        const QTextCharFormat body = formatOf(document, QStringLiteral("This program will help"));
        QCOMPARE(body.fontWeight(), int(QFont::Normal));
        QCOMPARE(body.fontPointSize(), 12.0);
        QCOMPARE(body.foreground().color(), QColor(64, 64, 64));

        // Each row pairs a phrase with the colour and weight of its first character. The last
        // three phrases are coloured but not bold, so colour and weight are shown to be carried
        // separately.
        const struct
        {
            const char *phrase;
            QColor colour;
            bool bold;
        } marked[] = {{"Yellow circles", QColor(255, 255, 64), true},
                      {"Blue circles", QColor(64, 64, 255), true},
                      {"Red circles", QColor(255, 64, 64), true},
                      {"setup circles", QColor(255, 255, 64), false},
                      {"calibration circles", QColor(255, 64, 64), false},
                      {"features, and", QColor(64, 64, 255), false}};
        for (const auto &m : marked) {
            const QTextCharFormat f = formatOf(document, QLatin1String(m.phrase));
            // Plain comparisons inside QVERIFY2 are used so that a failure prints the phrase; the
            // line number alone would be the same for each pass of the loop.
            QVERIFY2(f.foreground().color() == m.colour, m.phrase);
            QVERIFY2((f.fontWeight() == QFont::Bold) == m.bold, m.phrase);
            QVERIFY2(f.fontPointSize() == 12.0, m.phrase);
        }
        // Colour ends with its group.
        QCOMPARE(formatOf(document, QStringLiteral(" provide information on configuring"))
                     .foreground()
                     .color(),
                 QColor(64, 64, 64));

        const QTextCharFormat note = formatOf(document, QStringLiteral("Note:"));
        QCOMPARE(note.fontPointSize(), 16.0);
        QCOMPARE(note.fontWeight(), int(QFont::Bold));

        // Here toPlainText() is enough: it gives a line feed for each paragraph boundary, so
        // "Program\n\nThis" stands for the title, one empty paragraph and the body.
        const QString text = document.toPlainText();
        QVERIFY(text.contains(QStringLiteral("each option group \u2014 the configuration")));
        QVERIFY(text.contains(
            QStringLiteral("click \"Display VX-8212 Cards Installed\" under the File menu.")));
        // Title, then two paragraph marks after every piece that ends with them.
        QVERIFY(text.contains(QStringLiteral("Program\n\nThis program")));
    }

    void helpTextLeavesOutTheOptionalParagraphs()
    {
        const QString text = plainText(
            buildHelpRtf(QStringLiteral("Dalvex"), QStringLiteral("VX-8212"), false, false, false));
        // The line feed in the expected start pins the end of the title, so neither the word
        // Series nor anything else may follow Program on that line.
        QVERIFY(text.startsWith(QStringLiteral("Dalvex VX-8212 Settings Program\n")));
        QVERIFY(!text.contains(QStringLiteral("Note:")));
        QVERIFY(!text.contains(QStringLiteral("To see a list")));
        // With the optional paragraphs off, the text has to stop at the two paragraph marks of its
        // last remaining piece.
        QVERIFY(text.endsWith(QStringLiteral("as you desire.\n\n")));
    }

    void controlSymbolsAndEscapesGiveTheirCharacters_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("text");
        // C++ halves the backslashes, so the reader gets {\rtf1 a\{b\}c\\d}. The space after \rtf1
        // only ends the control word and is not text.
        QTest::newRow("escaped braces and backslash")
            << QByteArray("{\\rtf1 a\\{b\\}c\\\\d}") << QStringLiteral("a{b}c\\d");
        // The bytes 80 and 96 tell Windows-1252 from Latin-1: the first makes them the euro sign
        // and an en dash, the second control characters. Only e9 is the same in both.
        QTest::newRow("code page hex")
            << QByteArray("{\\'e9\\'80\\'96}") << QStringLiteral("\u00e9\u20ac\u2013");
        // Only the backslash and the quote are dropped. The two characters that are not hex digits
        // stay in the text, hence azzb and not ab.
        QTest::newRow("bad hex is skipped") << QByteArray("{a\\'zzb}") << QStringLiteral("azzb");
        QTest::newRow("unicode with one fallback")
            << QByteArray("{\\uc1\\u8212?x}") << QStringLiteral("\u2014x");
        QTest::newRow("unicode without fallback")
            << QByteArray("{\\uc0\\u233 x}") << QStringLiteral("\u00e9x");
        QTest::newRow("negative unicode") << QByteArray("{\\u-3?}") << QStringLiteral("\ufffd");
        // A hex escape counts as one fallback character although it takes four bytes. Counting
        // bytes would leave 'e9 in the text after the character.
        QTest::newRow("fallback given as hex")
            << QByteArray("{\\u233\\'e9z}") << QStringLiteral("\u00e9z");
        // \* marks a destination that a reader may skip when it does not know the word after it.
        // The whole group goes, including its text x; and the text after the group is shown.
        QTest::newRow("ignorable destination")
            << QByteArray("{{\\*\\generator x;}shown}") << QStringLiteral("shown");
        // The space after \tab ends the control word, while \~ is a control symbol and takes no
        // such space. Hence b follows the tab directly.
        QTest::newRow("tab and non-breaking space")
            << QByteArray("{a\\tab b\\~c}") << QStringLiteral("a\tb\u00a0c");
        QTest::newRow("source line ends are not text")
            << QByteArray("{a\r\nb}") << QStringLiteral("ab");
        // A closing brace without an open group must neither end the reading nor take away a state
        // that is not there: the b after the third brace still arrives.
        QTest::newRow("stray closing braces") << QByteArray("}}a}b") << QStringLiteral("ab");
        QTest::newRow("unclosed groups") << QByteArray("{{{a") << QStringLiteral("a");
        QTest::newRow("lone backslash at the end") << QByteArray("a\\") << QStringLiteral("a");
        // Both numbers are far outside the range of a 32-bit int. Only the text is checked, so the
        // row asks that such values do not stop or disturb the reading, not what size or colour
        // they give.
        QTest::newRow("huge numbers")
            << QByteArray("{\\fs99999999999999999 a\\cf-99999999999 b}") << QStringLiteral("ab");
        // Font names and the semicolons of the tables are data for the reader. Only the x after
        // the two groups belongs to the document.
        QTest::newRow("font table is not text")
            << QByteArray("{{\\fonttbl{\\f0 Verdana;}}{\\colortbl;\\red1;}x}")
            << QStringLiteral("x");
    }

    void controlSymbolsAndEscapesGiveTheirCharacters()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, text);
        QCOMPARE(plainText(rtf), text);
    }

    // Text and paragraph marks in one format reach the document together; a line end read from
    // an escape still counts as the document counts it.
    void paragraphMarksAndLineEndsGiveTheirParagraphs_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QStringList>("blocks");
        QTest::addColumn<QList<double>>("markSizes"); // each paragraph mark's point size
        // Three marks make four paragraphs; \par\par leaves the empty one between b and c. No size
        // is set, so each mark has the reader's default of 12 points.
        QTest::newRow("marks between text and empty paragraphs")
            << QByteArray("{a\\par b\\par\\par c}") << QStringList{"a", "b", "", "c"}
            << QList<double>{12, 12, 12};
        // A hex escape takes exactly two digits, so \'0ab is a line feed followed by the letter b.
        // Carriage return and line feed arrive side by side and count as one paragraph end.
        QTest::newRow("CR and LF together are one mark")
            << QByteArray("{a\\'0d\\'0ab}") << QStringList{"a", "b"} << QList<double>{12};
        // The braces stand between the two characters, so they no longer form a pair, although the
        // format is the same on both sides. Joining the text before counting line ends would lose
        // the empty paragraph.
        QTest::newRow("CR and LF apart in groups are two")
            << QByteArray("{a\\'0d{\\'0a}b}") << QStringList{"a", "", "b"} << QList<double>{12, 12};
        // The last paragraph starts with a space: a hex escape has no delimiter, so the space
        // after \'0a is text, unlike the one after a control word such as \par.
        QTest::newRow("CR and LF apart across groups are two")
            << QByteArray("{a\\'0d}{\\'0a b}") << QStringList{"a", "", " b"}
            << QList<double>{12, 12};
        // The carriage return is a paragraph end of its own and \par adds another; the two are not
        // taken together as CR and LF would be.
        QTest::newRow("CR before a paragraph mark")
            << QByteArray("{a\\'0d\\par b}") << QStringList{"a", "", "b"} << QList<double>{12, 12};
        // 8233 is U+2029, the character by which the document itself separates paragraphs. It
        // arrives as a character escape and still has to start a new block.
        QTest::newRow("paragraph separator as a character")
            << QByteArray("{a\\u8233?b}") << QStringList{"a", "b"} << QList<double>{12};
        // Bold goes off and on again with no text between, so no paragraph mark and no gap arises.
        // The list of mark sizes is empty because there is only one block.
        QTest::newRow("format that comes back joins its text")
            << QByteArray("{\\b a\\b0\\b b}") << QStringList{"ab"} << QList<double>{};
        // Sizes are in half points: \fs48 is 24 points and \fs20 is 10. The first \par is read
        // while 24 holds and the second after the change to 10, which gives the two marks
        // different sizes.
        QTest::newRow("mark takes the size of the text before it")
            << QByteArray("{\\fs48 big\\par\\fs20\\par small}") << QStringList{"big", "", "small"}
            << QList<double>{24, 10};
    }

    void paragraphMarksAndLineEndsGiveTheirParagraphs()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QStringList, blocks);
        QFETCH(QList<double>, markSizes);
        QTextDocument document;
        readRtf(rtf, &document);
        QStringList texts;
        QList<double> sizes;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            texts << block.text();
            // A block's own character format belongs to the paragraph mark in front of it. The
            // first block has no such mark, so there is one size fewer than there are texts.
            if (block != document.begin())
                sizes << block.charFormat().fontPointSize();
        }
        QCOMPARE(texts, blocks);
        QCOMPARE(sizes, markSizes);
    }

    // The same text read in pieces of one format and in one piece gives the same fragments, as
    // a document that was given every piece on its own would hold them.
    void piecesOfOneFormatReadAsOneFragment()
    {
        QTextDocument document;
        // Where two spaces follow a control word, the first ends the word and the second is text.
        // \b\b0\b ends where it began, and \f0 names a font that no table defines, so " five" has
        // the same format as "four". The two paragraphs therefore hold one fragment each.
        readRtf("{\\rtf1{\\b one}{\\b  two}\\b\\b0\\b  three\\par\\plain four{\\f0  five}}",
                &document);
        QStringList fragments;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it)
                fragments << it.fragment().text();
        }
        QCOMPARE(fragments, (QStringList{"one two three", "four five"}));
        QCOMPARE(formatOf(document, QStringLiteral("two")).fontWeight(), int(QFont::Bold));
        QCOMPARE(formatOf(document, QStringLiteral("five")).fontWeight(), int(QFont::Normal));
    }

    // Each row names one phrase before and one after a change within the same group, with the
    // weight, size and colour expected for both. Both halves matter: a change applied too early
    // would alter the first phrase, one applied too late would miss the second.
    void formatChangesApplyFromTheTextThatFollows_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("weightBefore");
        QTest::addColumn<int>("weightAfter");
        QTest::addColumn<double>("sizeBefore");
        QTest::addColumn<double>("sizeAfter");
        QTest::addColumn<QColor>("colourBefore");
        QTest::addColumn<QColor>("colourAfter");
        // This table has no empty entry at its start, so \cf0 is grey and \cf1 is red. In a table
        // that opens with a semicolon, entry 0 would be the automatic colour and the first real
        // colour \cf1.
        const QByteArray colours =
            "{\\colortbl\\red64\\green64\\blue64;\\red255\\green64\\blue64;}";
        const QColor grey(64, 64, 64), red(255, 64, 64);
        const int normal = QFont::Normal, bold = QFont::Bold;
        // The phrase "plain" occurs twice; the search takes the first, the text before \b. The
        // second is covered by the next row, which looks for "plain again".
        QTest::newRow("bold on and off inside one group")
            << QByteArray("{" + colours + "\\cf0 plain \\b bold\\b0  plain again}")
            << QStringLiteral("plain") << QStringLiteral("bold") << normal << bold << 12.0 << 12.0
            << grey << grey;
        QTest::newRow("bold off inside a group")
            << QByteArray("{" + colours + "\\cf0\\b bold\\b0  plain again}")
            << QStringLiteral("bold") << QStringLiteral("plain again") << bold << normal << 12.0
            << 12.0 << grey << grey;
        // \fs48 counts half points, giving 24.0. The text before it has no \fs at all and so shows
        // the default of 12.
        QTest::newRow("size change inside a group")
            << QByteArray("{" + colours + "\\cf0 small\\fs48 big}") << QStringLiteral("small")
            << QStringLiteral("big") << normal << normal << 12.0 << 24.0 << grey << grey;
        QTest::newRow("colour change inside a group")
            << QByteArray("{" + colours + "\\cf0 grey \\cf1 red}") << QStringLiteral("grey")
            << QStringLiteral("red") << normal << normal << 12.0 << 12.0 << grey << red;
        // \plain takes back weight, size and colour together: bold, 16 points from \fs32 and red
        // become normal, 12 points and no colour. An invalid QColor in the last column stands for
        // that missing colour.
        QTest::newRow("plain resets inside a group")
            << QByteArray("{" + colours + "\\b\\fs32\\cf1 loud\\plain  quiet}")
            << QStringLiteral("loud") << QStringLiteral("quiet") << bold << normal << 16.0 << 12.0
            << red << QColor();
    }

    void formatChangesApplyFromTheTextThatFollows()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, weightBefore);
        QFETCH(int, weightAfter);
        QFETCH(double, sizeBefore);
        QFETCH(double, sizeAfter);
        QFETCH(QColor, colourBefore);
        QFETCH(QColor, colourAfter);
        QTextDocument document;
        readRtf(rtf, &document);
        const QTextCharFormat first = formatOf(document, before);
        const QTextCharFormat second = formatOf(document, after);
        QCOMPARE(first.fontWeight(), weightBefore);
        QCOMPARE(first.fontPointSize(), sizeBefore);
        QCOMPARE(first.foreground().color(), colourBefore);
        QCOMPARE(second.fontWeight(), weightAfter);
        QCOMPARE(second.fontPointSize(), sizeAfter);
        // An unset foreground is a brush without a style, and its color() would still return some
        // colour. For the automatic colour the style is therefore checked and not the colour
        // value.
        if (colourAfter.isValid())
            QCOMPARE(second.foreground().color(), colourAfter);
        else
            QVERIFY(second.foreground().style() == Qt::NoBrush); // the automatic colour
    }

    // The names hold characters with a meaning in RTF or in the document. The second column is
    // what must be seen in the text: the name itself, or the name without the characters that
    // would split the line.
    void insertedNamesCannotChangeTheDocument_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        const auto row = [](const char *title, const QString &name, const QString &shown) {
            QTest::newRow(title) << name << shown;
        };
        // Taken as RTF, this name would close the title's group and open one with bold off. It has
        // to appear letter by letter, and the title has to stay bold after it.
        row("braces", QStringLiteral("Acme}{\\b0 Inc"), QStringLiteral("Acme}{\\b0 Inc"));
        // Taken as RTF, this name would start a new paragraph and set Big in 100 points, as \fs200
        // counts half points.
        row("control word", QStringLiteral("\\par\\fs200 Big"), QStringLiteral("\\par\\fs200 Big"));
        // A backslash at the end would join with whatever follows the name in the RTF, so it shows
        // whether the name is escaped up to its last character.
        row("trailing backslash", QStringLiteral("Corp\\"), QStringLiteral("Corp\\"));
        row("beyond ASCII", QStringLiteral("M\u00fcller \u2014 \u65e5\u672c"),
            QStringLiteral("M\u00fcller \u2014 \u65e5\u672c"));
        // In UTF-16 this character is the pair D83D DE00. Both halves have to arrive, in this
        // order and with nothing between them, to make one character again.
        row("beyond the basic plane", QStringLiteral("card \U0001F600"),
            QStringLiteral("card \U0001F600"));
        // Characters that would break the title line are left out.
        row("line end and tab", QStringLiteral("Acme\r\n\tInc"), QStringLiteral("AcmeInc"));
        // U+2029 and U+2028 would end the paragraph or the line inside the document even when
        // written as character escapes, so escaping alone is not enough and they have to be left
        // out.
        row("paragraph and line separators", QStringLiteral("Acme\u2029Inc\u2028Ltd"),
            QStringLiteral("AcmeIncLtd"));
        // A document takes its frame marks, inserted as text, as paragraph marks.
        row("frame marks", QStringLiteral("Acme\ufdd0Inc\ufdd1Ltd"), QStringLiteral("AcmeIncLtd"));
    }

    void insertedNamesCannotChangeTheDocument()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QTextDocument document;
        readRtf(buildHelpRtf(name, QStringLiteral("VX-8212"), true, false, true), &document);
        const QString title = shown + QStringLiteral(" VX-8212 Series Settings Program");
        QCOMPARE(document.firstBlock().text(), title);
        // The phrase stands after the inserted name. Its weight shows that nothing in the name,
        // such as \b0, has taken effect on the rest of the title.
        QCOMPARE(formatOf(document, QStringLiteral("VX-8212 Series")).fontWeight(),
                 int(QFont::Bold));
        QCOMPARE(formatOf(document, QStringLiteral("This program")).fontPointSize(), 12.0);
        // The card name stands in the listing paragraph unharmed as well.
        readRtf(buildHelpRtf(QStringLiteral("Dalvex"), name, true, false, true), &document);
        // Reading into the same document replaces its former content, so this text can only come
        // from the second help text, where the name stands in the place of the card.
        QVERIFY(document.toRawText().contains(QStringLiteral("To see a list of ") + shown +
                                              QStringLiteral(" cards installed")));
    }

    // The fuzz target reads only the pieces of the help text that hold names, after its header.
    // That is as strong a check as reading the whole text only while the pieces stand in the
    // text as they are, and the paragraphs between them leave the title's and the listing's
    // text and formats as the pieces alone give them.
    void helpTextIsItsPiecesWithNamesAndParagraphsBetween_data()
    {
        QTest::addColumn<bool>("series");
        QTest::addColumn<bool>("multiPort");
        QTest::addColumn<bool>("cardListing");
        QTest::newRow("all paragraphs") << true << true << true;
        QTest::newRow("no series, one port") << false << false << true;
        QTest::newRow("no listing") << true << true << false;
    }

    void helpTextIsItsPiecesWithNamesAndParagraphsBetween()
    {
        QFETCH(bool, series);
        QFETCH(bool, multiPort);
        QFETCH(bool, cardListing);
        // Both names contain RTF syntax and a character beyond ASCII, so the pieces are compared
        // with their escapes in place and not just for harmless words.
        const QString company = QStringLiteral("M\u00fcller}{\\b0");
        const QString card = QStringLiteral("VX-8212 \u65e5\\par");
        const QByteArray full = buildHelpRtf(company, card, series, multiPort, cardListing);
        // The header is copied into an array of its own because the title is then appended to it,
        // in the order in which the full text holds them.
        QByteArray head(helpRtfHeader().data(), helpRtfHeader().size());
        appendHelpRtfTitle(head, company, card, series);
        QByteArray listing;
        if (cardListing)
            appendHelpRtfCardListing(listing, card);
        QVERIFY(full.startsWith(head));
        // Without the listing this asks only for the closing brace; with it, the listing has to be
        // the last piece before that brace.
        QVERIFY(full.endsWith(listing + '}'));

        QTextDocument whole;
        readRtf(full, &whole);
        QTextDocument pieces;
        readRtf(head + listing + '}', &pieces);
        // Block for block, the pieces' characters and their formats stand in the whole text:
        // the title and its empty line first, the listing and its empty line last. (A block's
        // own format comes from the paragraph mark before it, which is not the pieces'.)
        const auto sameBlock = [](QTextBlock a, QTextBlock b) {
            if (a.text() != b.text())
                return false;
            // The loop runs on while either block has fragments left. If one ends first, the
            // atEnd() tests in the condition below return false before an iterator past its end is
            // read, so unequal numbers of fragments count as a difference.
            for (auto i = a.begin(), j = b.begin(); !i.atEnd() || !j.atEnd(); ++i, ++j) {
                if (i.atEnd() || j.atEnd() || i.fragment().text() != j.fragment().text() ||
                    i.fragment().charFormat() != j.fragment().charFormat())
                    return false;
            }
            return true;
        };
        QTextBlock fromWhole = whole.firstBlock();
        QTextBlock fromPieces = pieces.firstBlock();
        // Two blocks from the front: the title and the empty paragraph its second mark leaves.
        for (int line = 0; line < 2; ++line) {
            QVERIFY(sameBlock(fromWhole, fromPieces));
            fromWhole = fromWhole.next();
            fromPieces = fromPieces.next();
        }
        if (cardListing) {
            fromWhole = whole.lastBlock();
            fromPieces = pieces.lastBlock();
            // Three blocks from the back: two paragraph marks after the listing leave an empty
            // line and an empty last block, and the third step reaches the listing's text.
            for (int line = 0; line < 3; ++line) {
                QVERIFY(sameBlock(fromWhole, fromPieces));
                fromWhole = fromWhole.previous();
                fromPieces = fromPieces.previous();
            }
        }
        // The full text must really have more paragraphs in between. Otherwise the comparisons
        // would set two equal documents side by side and say nothing about the text between the
        // pieces.
        QVERIFY(whole.blockCount() > pieces.blockCount());
    }

    void truncatedHelpTextReadsAsAPrefix()
    {
        const QByteArray full =
            buildHelpRtf(QStringLiteral("Dalvex"), QStringLiteral("VX-8212"), true, true, true);
        // A cut can turn one control word into another ("\\pard" into "\\par"), so paragraph
        // marks are left out of the comparison; every character read must be in its place.
        const QString fullText = plainText(full).remove(QLatin1Char('\n'));
        // The cuts fall at each byte, thus also inside control words, escapes and tables. A
        // character made from half an escape, or table data taken as text, would not match the
        // start of the full text. The length is printed on failure to find the cut again.
        for (qsizetype length = 0; length < full.size(); ++length) {
            const QString part = plainText(full.left(length)).remove(QLatin1Char('\n'));
            QVERIFY2(fullText.startsWith(part), qPrintable(QString::number(length)));
        }
    }

    void aLaterTableChangesTheFormatOfTheTextAfterIt()
    {
        // The same group state names another colour and font once the tables are read again.
        QTextDocument document;
        // Both colour tables open with a semicolon, so \cf1 is the first colour written out. The
        // groups after the tables repeat the same \cf1, so a format kept from the earlier group,
        // without a fresh look at the tables, would show here.
        readRtf("{\\rtf1{\\fonttbl{\\f0 Verdana;}}{\\colortbl;\\red255\\green0\\blue0;}"
                "{\\cf1 first}{\\fonttbl{\\f0 Arial;}}{\\cf1 second}"
                "{\\colortbl;\\red0\\green0\\blue255;}{\\cf1 third}}",
                &document);
        const QTextCharFormat first = formatOf(document, QStringLiteral("first"));
        const QTextCharFormat second = formatOf(document, QStringLiteral("second"));
        const QTextCharFormat third = formatOf(document, QStringLiteral("third"));
        QCOMPARE(first.foreground().color(), QColor(255, 0, 0));
        QCOMPARE(first.fontFamilies().toStringList(), QStringList{QStringLiteral("Verdana")});
        // Only the font table has been replaced at this point: the colour stays red while font 0
        // already means Arial. For the third phrase it is the other way round.
        QCOMPARE(second.foreground().color(), QColor(255, 0, 0));
        QCOMPARE(second.fontFamilies().toStringList(), QStringList{QStringLiteral("Arial")});
        QCOMPARE(third.foreground().color(), QColor(0, 0, 255));
        QCOMPARE(third.fontFamilies().toStringList(), QStringList{QStringLiteral("Arial")});
    }

    void readingIsNoUndoStepAndKeepsTheDocumentsUndoSetting()
    {
        QTextDocument document;
        QVERIFY(document.isUndoRedoEnabled());
        readRtf("{\\rtf1 one\\par two}", &document);
        QCOMPARE(document.toRawText(), QStringLiteral("one\u2029two"));
        QVERIFY(document.isUndoRedoEnabled());
        // Undo is enabled here and still nothing can be undone: a user cannot step back from the
        // loaded text to an empty document.
        QVERIFY(!document.isUndoAvailable());

        // Now the setting is off before the reading. A reader that simply switched undo on at its
        // end would pass the first half and fail this one.
        document.setUndoRedoEnabled(false);
        readRtf("{\\rtf1 three}", &document);
        QCOMPARE(document.toRawText(), QStringLiteral("three"));
        QVERIFY(!document.isUndoRedoEnabled());
    }

    void randomInputNeverBreaksTheReader()
    {
        static const char alphabet[] = "{}\\\\\\'abfsucr0123456789- \r\n;*~_\x80\xe9";
        // A fixed seed gives the same inputs in each run, so a failing round can be repeated.
        QRandomGenerator random(8212);
        for (int round = 0; round < 3000; ++round) {
            QByteArray input;
            const int length = random.bounded(1, 200);
            for (int i = 0; i < length; ++i)
                input += alphabet[random.bounded(int(sizeof alphabet) - 1)];
            const QString text = plainText(input);
            // Each character of text needs at least one byte of input, so longer text would mean
            // that something was read twice or made up. The offending input is printed.
            QVERIFY2(text.size() <= input.size(), input.constData());
        }
        // Deep nesting is read without recursion.
        QCOMPARE(plainText(QByteArray(100000, '{') + "deep" + QByteArray(100000, '}')),
                 QStringLiteral("deep"));
    }
};

// The class is declared in a .cpp file, so the code generated for its Q_OBJECT has to be included
// below, after the class is complete.
QTEST_MAIN(tst_RtfReader)
#include "tst_rtfreader.moc"
