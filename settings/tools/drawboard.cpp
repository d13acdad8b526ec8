// Draws the photograph of the VX-8212's component side that the setup window's board view shows
// (400 x 391 pixels), with the jumper blocks and connectors where the marker circles sit.
// Run it to regenerate settings/setupwindow/pictures/board.jpg:
//     drawboard settings/setupwindow/pictures/board.jpg
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <cstdio>

namespace {
constexpr int Width = 400;
constexpr int Height = 391;
constexpr int Pitch = 10; // 0.1 inch header pitch at this scale

const QColor Mask(22, 92, 52);
const QColor Trace(40, 128, 72);
const QColor Silk(236, 236, 226);
const QColor Gold(214, 178, 92);
const QColor Plastic(28, 28, 30);
const QColor Shunt(170, 20, 24);

// Solder mask with the slight mottling of a photographed board.
void drawBoard(QPainter &p)
{
    QLinearGradient light(0, 0, Width, Height);
    light.setColorAt(0, Mask.lighter(118));
    light.setColorAt(1, Mask.darker(112));
    p.fillRect(0, 0, Width, Height, light);
    QRandomGenerator noise(8212);
    for (int i = 0; i < 9000; ++i) {
        const int shade = noise.bounded(-14, 15);
        p.setPen(QColor(qBound(0, Mask.red() + shade, 255), qBound(0, Mask.green() + shade, 255),
                        qBound(0, Mask.blue() + shade, 255), 90));
        p.drawPoint(noise.bounded(Width), noise.bounded(Height));
    }
    // Traces: straight runs with 45-degree bends, as a router lays them.
    p.setPen(QPen(Trace, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (int i = 0; i < 34; ++i) {
        const int x = 70 + noise.bounded(250);
        const int y = 50 + noise.bounded(280);
        const int run = 20 + noise.bounded(70);
        const int bend = 8 + noise.bounded(20);
        QPolygon path;
        if (i % 2)
            path << QPoint(x, y) << QPoint(x + run, y) << QPoint(x + run + bend, y + bend)
                 << QPoint(x + run + bend, y + bend + run / 2);
        else
            path << QPoint(x, y) << QPoint(x, y + run) << QPoint(x + bend, y + run + bend)
                 << QPoint(x + bend + run / 2, y + run + bend);
        p.drawPolyline(path);
    }
    // Vias.
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 60; ++i) {
        const QPoint at(60 + noise.bounded(280), 50 + noise.bounded(290));
        p.setBrush(Gold.darker(130));
        p.drawEllipse(at, 2, 2);
        p.setBrush(Mask.darker(160));
        p.drawEllipse(at, 1, 1);
    }
    // Mounting holes of the stack, one in each corner.
    for (const QPoint at : {QPoint(14, 14), QPoint(386, 14), QPoint(14, 377), QPoint(386, 377)}) {
        p.setBrush(Gold);
        p.drawEllipse(at, 9, 9);
        p.setBrush(QColor(12, 12, 12));
        p.drawEllipse(at, 6, 6);
    }
}

void label(QPainter &p, int x, int y, const QString &text, int size = 7, bool bold = false)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(size);
    font.setBold(bold);
    p.setFont(font);
    p.setPen(Silk);
    p.drawText(x, y, text);
}

void pin(QPainter &p, QPoint centre)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Gold.darker(140));
    p.drawRect(centre.x() - 2, centre.y() - 2, 5, 5);
    p.setBrush(Gold.lighter(115));
    p.drawRect(centre.x() - 1, centre.y() - 1, 2, 2);
}

// A pin header of cols x rows at the pitch, on a black strip, its top left pin centre at origin.
void header(QPainter &p, QPoint origin, int cols, int rows)
{
    p.setPen(QPen(QColor(0, 0, 0), 1));
    p.setBrush(Plastic);
    p.drawRect(origin.x() - 5, origin.y() - 5, cols * Pitch, rows * Pitch);
    for (int c = 0; c < cols; ++c) {
        for (int r = 0; r < rows; ++r)
            pin(p, origin + QPoint(c * Pitch, r * Pitch));
    }
}

// A shunt over two neighbouring pins (from and the next one along the given direction).
void shunt(QPainter &p, QPoint from, bool vertical)
{
    const QRect cap = vertical ? QRect(from.x() - 5, from.y() - 5, 10, 20)
                               : QRect(from.x() - 5, from.y() - 5, 20, 10);
    QLinearGradient shade(cap.topLeft(), cap.bottomRight());
    shade.setColorAt(0, Shunt.lighter(140));
    shade.setColorAt(1, Shunt.darker(150));
    p.setPen(QPen(Shunt.darker(200), 1));
    p.setBrush(shade);
    p.drawRoundedRect(cap.adjusted(0, 0, -1, -1), 2, 2);
}

// A chip: black body, leads along the two long sides (or all four for a square package).
void chip(QPainter &p, QRect body, const QString &name, bool quad = false)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(180, 180, 180));
    const int leads = 6;
    if (body.width() >= body.height() || quad) {
        for (int x = body.left() + 4; x < body.right() - 2; x += leads) {
            p.drawRect(x, body.top() - 4, 3, 4);
            p.drawRect(x, body.bottom() + 1, 3, 4);
        }
    }
    if (body.height() > body.width() || quad) {
        for (int y = body.top() + 4; y < body.bottom() - 2; y += leads) {
            p.drawRect(body.left() - 4, y, 4, 3);
            p.drawRect(body.right() + 1, y, 4, 3);
        }
    }
    QLinearGradient sheen(body.topLeft(), body.bottomRight());
    sheen.setColorAt(0, QColor(52, 52, 56));
    sheen.setColorAt(1, QColor(18, 18, 20));
    p.setBrush(sheen);
    p.setPen(QPen(QColor(8, 8, 8), 1));
    p.drawRect(body);
    p.setBrush(QColor(60, 60, 64));
    p.drawEllipse(body.topLeft() + QPoint(5, 5), 2, 2);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(7);
    p.setFont(font);
    p.setPen(QColor(200, 200, 200));
    p.drawText(body, Qt::AlignCenter, name);
}

void capacitor(QPainter &p, QPoint centre, int radius)
{
    QRadialGradient can(centre - QPoint(radius / 3, radius / 3), radius * 1.4);
    can.setColorAt(0, QColor(90, 110, 190));
    can.setColorAt(1, QColor(20, 30, 90));
    p.setPen(QPen(QColor(10, 10, 30), 1));
    p.setBrush(can);
    p.drawEllipse(centre, radius, radius);
    p.setPen(QPen(QColor(200, 200, 220), 1));
    p.drawLine(centre + QPoint(-radius / 2, -radius / 2), centre + QPoint(radius / 2, radius / 2));
}

void smallPart(QPainter &p, QRect body, QColor colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(body.left() - 2, body.top(), 2, body.height());
    p.drawRect(body.right() + 1, body.top(), 2, body.height());
    p.setBrush(colour);
    p.drawRect(body);
}

// A shrouded two-row connector standing on end, pin 1 at the top.
void shroudedHeader(QPainter &p, QRect box, int rows, const QString &name)
{
    p.setPen(QPen(QColor(0, 0, 0), 1));
    p.setBrush(QColor(44, 44, 48));
    p.drawRect(box);
    p.setBrush(QColor(16, 16, 18));
    p.drawRect(box.adjusted(4, 4, -4, -4));
    p.setBrush(QColor(44, 44, 48));
    p.drawRect(box.left(), box.center().y() - 7, 4, 14); // key slot
    const int left = box.center().x() - Pitch / 2;
    const int top = box.top() + (box.height() - (rows - 1) * Pitch) / 2;
    for (int r = 0; r < rows; ++r) {
        pin(p, QPoint(left, top + r * Pitch));
        pin(p, QPoint(left + Pitch, top + r * Pitch));
    }
    label(p, box.left(), box.bottom() + 10, name);
}

// The PC/104 stack connector: a long socket strip with pins in two rows.
void stackConnector(QPainter &p, QRect box, const QString &name)
{
    p.setPen(QPen(QColor(0, 0, 0), 1));
    p.setBrush(QColor(36, 36, 38));
    p.drawRect(box);
    const int cols = (box.width() - 4) / Pitch;
    for (int c = 0; c < cols; ++c) {
        for (int r = 0; r < 2; ++r) {
            const QPoint at(box.left() + 7 + c * Pitch, box.top() + 5 + r * Pitch);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(8, 8, 8));
            p.drawRect(at.x() - 2, at.y() - 2, 4, 4);
        }
    }
    label(p, box.right() + 4, box.center().y() + 3, name);
}

void drawComponents(QPainter &p)
{
    // Stack connectors of the PC/104 bus along the bottom edge.
    stackConnector(p, QRect(150, 346, 206, 20), QStringLiteral("J2"));
    stackConnector(p, QRect(40, 370, 326, 20), QStringLiteral("J1"));

    // Digital I/O and counter connector on the left edge, analog I/O on the right edge.
    shroudedHeader(p, QRect(14, 100, 36, 152), 13, QStringLiteral("DIO"));
    shroudedHeader(p, QRect(342, 108, 46, 112), 10, QStringLiteral("AIO"));

    // The converters, the counter, the calibration parts and the bus logic.
    chip(p, QRect(214, 116, 64, 58), QStringLiteral("ADC"), true);
    chip(p, QRect(96, 110, 40, 80), QStringLiteral("8254"));
    chip(p, QRect(292, 250, 30, 46), QStringLiteral("DAC"));
    chip(p, QRect(220, 210, 54, 24), QStringLiteral("MUX"));
    chip(p, QRect(100, 212, 44, 22), QStringLiteral("HC688"));
    chip(p, QRect(100, 246, 44, 22), QStringLiteral("HC245"));
    chip(p, QRect(230, 60, 34, 18), QStringLiteral("EE"));
    chip(p, QRect(160, 50, 40, 20), QStringLiteral("REF"));
    chip(p, QRect(296, 126, 26, 40), QStringLiteral("AMP"));

    // DC/DC converter module beside the power jumpers.
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(QColor(170, 172, 168));
    p.drawRect(QRect(30, 300, 56, 40));
    label(p, 38, 324, QStringLiteral("DC/DC"), 8, true);

    for (const QPoint at : {QPoint(190, 250), QPoint(206, 318), QPoint(320, 200), QPoint(150, 92)})
        capacitor(p, at, 8);
    QRandomGenerator place(104);
    for (int i = 0; i < 18; ++i) {
        const QRect body(160 + place.bounded(120), 230 + place.bounded(40), 8, 4);
        smallPart(p, body, i % 3 ? QColor(150, 110, 60) : QColor(90, 70, 40));
    }
    for (int i = 0; i < 10; ++i) {
        const QRect body(70 + place.bounded(60), 70 + place.bounded(30), 8, 4);
        smallPart(p, body, QColor(120, 90, 50));
    }

    // The card's name in the silk screen.
    label(p, 150, 30, QStringLiteral("VX-8212"), 13, true);
    label(p, 150, 40, QStringLiteral("PC/104 ANALOG I/O"), 7);
}

void drawJumperBlocks(QPainter &p)
{
    // Base address: five two-pin jumpers for A9 (top) to A5; A5 to A7 bridged (address 300).
    header(p, QPoint(172, 164), 2, 5);
    for (int r = 2; r < 5; ++r)
        shunt(p, QPoint(172, 164 + r * Pitch), false);
    const char *bits[] = {"A9", "A8", "A7", "A6", "A5"};
    for (int r = 0; r < 5; ++r)
        label(p, 152, 167 + r * Pitch, QString::fromLatin1(bits[r]), 6);

    // IRQ headers: 10, 11, 12, 14, 15 and 7, 6, 5, 4, 3 (IRQ 5 bridged), and IRQ 9 apart.
    header(p, QPoint(145, 296), 5, 2);
    label(p, 141, 286, QStringLiteral("10 11 12 14 15"), 6);
    header(p, QPoint(241, 296), 5, 2);
    shunt(p, QPoint(261, 296), true);
    label(p, 240, 286, QStringLiteral("7 6 5 4 3"), 6);
    header(p, QPoint(85, 288), 1, 2);
    label(p, 74, 314, QStringLiteral("IRQ9"), 6);

    // Timer (A/D start) block: three positions.
    header(p, QPoint(40, 72), 2, 3);
    shunt(p, QPoint(40, 92), false);
    label(p, 30, 62, QStringLiteral("TMR"), 6);

    // Single-ended / differential: two three-pin jumpers.
    header(p, QPoint(308, 72), 2, 3);
    shunt(p, QPoint(308, 72), true);
    shunt(p, QPoint(318, 72), true);
    label(p, 296, 58, QStringLiteral("SE/DIF"), 6);

    // A/D range: unipolar/bipolar pair and gain pair, three pins each.
    header(p, QPoint(233, 16), 3, 2);
    header(p, QPoint(265, 16), 3, 2);
    shunt(p, QPoint(243, 16), false);
    shunt(p, QPoint(243, 26), false);
    shunt(p, QPoint(275, 16), false);
    shunt(p, QPoint(275, 26), false);
    label(p, 232, 48, QStringLiteral("BIP UNI GN"), 6);

    // DAC output ranges: A and B, two jumpers each.
    header(p, QPoint(347, 274), 2, 4);
    shunt(p, QPoint(347, 274), true);
    shunt(p, QPoint(357, 274), true);
    label(p, 340, 328, QStringLiteral("DA B"), 6);

    // Power source: two three-pin jumpers (bus, external, DC/DC).
    header(p, QPoint(107, 344), 2, 3);
    shunt(p, QPoint(107, 354), true);
    shunt(p, QPoint(117, 354), true);
    label(p, 96, 336, QStringLiteral("PWR"), 6);
}
} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: drawboard <output.jpg>\n");
        return 2;
    }
    QImage image(Width, Height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawBoard(painter);
    drawComponents(painter);
    drawJumperBlocks(painter);
    painter.end();
    if (!image.save(QString::fromLocal8Bit(argv[1]), "JPEG", 90)) {
        std::fprintf(stderr, "drawboard: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
