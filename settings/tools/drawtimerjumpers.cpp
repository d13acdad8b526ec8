// Draws the A/D start jumper block of the card in its three positions, the picture that the
// timer jumper group shows. Run it to regenerate setupwindow/pictures/timerjumpers.jpg.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {
// Canvas size for the layout in main: three 40-pixel rows with 4-pixel gaps end at y = 134, which
// leaves the line from y = 138 for the connector note.
constexpr int kWidth = 329;
constexpr int kHeight = 152;
const QColor kBoard(24, 104, 64);
const QColor kCap(128, 0, 0);
const QColor kPin(255, 255, 0);
const QColor kInk(32, 32, 32);

struct Mode
{
    const char *title;
    const char *explanation;
    int capPin; // the cap bridges pins capPin and capPin + 1 of the four
};

// Listed by cap position from left to right. The loop in main runs to a fixed 3, and a fourth row
// would start at y = 138 and run past the bottom of the picture.
const Mode kModes[] = {
    {"External scan start", "An external signal starts each scan.", 0},
    {"Delayed start, timed", "Waits for EXT TRIG, then 8254-timed scans.", 1},
    {"Timed scan start", "An 8254 counter times the A/D scans.", 2},
};

// Draws one four-pin strip with its top left at (x, y). capPin must be 0 to 2, because the cap
// spans two pins. The pins are painted last so that they stay visible on top of the cap.
void drawHeader(QPainter &p, int x, int y, int capPin)
{
    const int pitch = 12;
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(70, 70, 70));
    p.drawRoundedRect(QRect(x, y, 4 * pitch + 4, 16), 4, 4);
    p.setBrush(kCap);
    // With x = 10 and capPin = 1 the cap starts at 23 and is 26 wide, so it covers the pin centres
    // at 30 and 42 and stays clear of those at 18 and 54.
    p.drawRect(QRect(x + 1 + capPin * pitch, y - 2, 2 * pitch + 2, 20));
    p.setPen(Qt::NoPen);
    p.setBrush(kPin);
    for (int i = 0; i < 4; ++i)
        p.drawEllipse(QPoint(x + 8 + i * pitch, y + 8), 3, 3);
}
} // namespace

int main(int argc, char **argv)
{
    // Has to come before the QGuiApplication is built, since that is when Qt picks its platform
    // plugin; with offscreen no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString out =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("timerjumpers.jpg");

    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the background is painted first.
    image.fill(QColor(240, 240, 232));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    QFont titleFont(QStringLiteral("DejaVu Sans"));
    titleFont.setPixelSize(11);
    titleFont.setBold(true);
    QFont textFont(QStringLiteral("DejaVu Sans"));
    textFont.setPixelSize(9);

    const int rowHeight = 40;
    for (int i = 0; i < 3; ++i) {
        // Tops fall at 6, 50 and 94.
        const int top = 6 + i * (rowHeight + 4);
        p.setPen(Qt::NoPen);
        p.setBrush(kBoard);
        p.drawRoundedRect(QRect(4, top, 64, rowHeight), 5, 5);
        drawHeader(p, 10, top + 12, kModes[i].capPin);
        p.setPen(QColor(220, 220, 200));
        p.setFont(textFont);
        p.drawText(QRect(4, top + 29, 64, 11), Qt::AlignCenter, QStringLiteral("1 2 3 4"));

        p.setPen(kInk);
        p.setFont(titleFont);
        p.drawText(QRect(76, top + 4, 204, 14), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromUtf8(kModes[i].title));
        p.setFont(textFont);
        p.drawText(QRect(76, top + 20, 204, 14), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromUtf8(kModes[i].explanation));
    }

    // The I/O connector pins the external trigger comes in on.
    p.setFont(textFont);
    p.setPen(kInk);
    p.drawText(QRect(76, kHeight - 14, 204, 12), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("I/O connector: 37 EXT TRIG, 38 GND"));
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(40, 40, 40));
    p.drawRect(QRect(286, 6, 34, 118));
    for (int row = 0; row < 10; ++row) {
        for (int col = 0; col < 2; ++col) {
            // The last row carries the two trigger pins: red on the left for TRIG, blue on the
            // right for GND, in the hues of the labels below.
            const bool marked = row == 9;
            p.setBrush(marked ? (col == 0 ? QColor(255, 64, 64) : QColor(64, 64, 255))
                              : QColor(190, 190, 190));
            p.drawEllipse(QPoint(296 + col * 14, 16 + row * 11), 3, 3);
        }
    }
    p.setFont(textFont);
    p.setPen(QColor(200, 30, 30));
    p.drawText(QRect(276, 127, 26, 12), Qt::AlignLeft, QStringLiteral("TRIG"));
    p.setPen(QColor(30, 30, 200));
    p.drawText(QRect(276, 139, 50, 12), Qt::AlignLeft, QStringLiteral("GND"));
    p.end();

    // The format is named outright, so the file is a JPEG whatever extension the given path has.
    if (!image.save(out, "JPEG", 92)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
        return 1;
    }
    return 0;
}
