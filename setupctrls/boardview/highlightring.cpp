#include "boardview/highlightring.h"

#include "doublerounding.h"

#include <array>
#include <cmath>
#include <vector>

using namespace SetupCtrls;

namespace {

// The looks are the same pixels on every processor: every intermediate of the ring is kept in
// single precision, as the looks were always computed.
using windowhelpers::DoubleRounding;
float single(double value)
{
    return windowhelpers::singlePrecision(value);
}

// The ring colour of a circle type and the strengths of its three looks.
struct RingStyle
{
    TColor color;
    float rest;
    float lit;
    float glow;
};

RingStyle ringStyle(THighlightType type)
{
    switch (type) {
    case htOptions:
        return {0xFF0000, 0.25f, 0.5f, 1.0f}; // blue
    case htCalibration:
        return {0x0000FF, 0.5f, 0.75f, 1.0f}; // red
    case htSettings:
        break;
    }
    return {0x00FFFF, 0.5f, 0.75f, 1.0f}; // yellow
}

// Rounds a value in [0, 2^51) to the nearest integer, halves to the even neighbour: what
// nearbyint does in the default rounding mode, without a library call for each colour channel of
// each pixel. Adding 1.5 * 2^52 leaves no bits below the units, so the addition itself rounds.
int roundHalfToEven(double value)
{
    constexpr double shift = 6755399441055744.0;
    return int((value + shift) - shift);
}

} // namespace

void renderHighlightRing(QImage &image, TColor color, float strength, bool whiten)
{
    const int w = image.width();
    const int h = image.height();
    if (w < 2 || h < 2)
        return;
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    [[maybe_unused]] const DoubleRounding doubleRounding;
    const double cr = color & 0xFF;
    const double cg = (color >> 8) & 0xFF;
    const double cb = (color >> 16) & 0xFF;
    const float sx = single(2.0 / (w - 1));
    const float sy = single(2.0 / (h - 1));
    // The mix of one channel: within [0, 255], as keep and weight add up to 1, both at least 0.
    const auto mix = [](int b, double c, float keep, float weight) {
        return roundHalfToEven(b * double(keep) + c * weight);
    };
    // Every column's x and its square are the same on each row.
    std::vector<double> xSquared(static_cast<size_t>(w));
    for (int col = 0; col < w; ++col) {
        const float x = single(double(col) * sx - 1.0);
        xSquared[size_t(col)] = double(x) * x;
    }
    // The inner disc mixes every pixel with one weight: each channel's 256 results are looked up.
    const float discWeight = single(double(0.16f) * strength);
    const float discKeep = single(1.0 - discWeight);
    std::array<std::array<uchar, 256>, 3> disc;
    for (int b = 0; b < 256; ++b) {
        disc[0][size_t(b)] = uchar(mix(b, cr, discKeep, discWeight));
        disc[1][size_t(b)] = uchar(mix(b, cg, discKeep, discWeight));
        disc[2][size_t(b)] = uchar(mix(b, cb, discKeep, discWeight));
    }
    for (int row = 0; row < h; ++row) {
        const float y = single(double(row) * sy - 1.0);
        const double y2 = double(y) * y;
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(row));
        for (int col = 0; col < w; ++col) {
            const float d2 = single(xSquared[size_t(col)] + y2);
            if (d2 >= 1.0f)
                continue;
            QRgb base = line[col];
            if (double(d2) < 0.5929) { // inner disc, inside 0.77 of the radius
                line[col] = qRgb(disc[0][size_t(qRed(base))], disc[1][size_t(qGreen(base))],
                                 disc[2][size_t(qBlue(base))]);
                continue;
            }
            const float radius = single(std::sqrt(double(d2)));
            float weight = single(1.0 - 8.0 * std::fabs(double(radius) - 0.875));
            if (whiten) {
                weight = single(2.0 * weight);
                if (weight > 1.0f) {
                    base = qRgb(255, 255, 255);
                    weight = single(2.0 - weight);
                }
            }
            weight = single(double(weight) * strength);
            const float keep = single(1.0 - weight);
            line[col] = qRgb(mix(qRed(base), cr, keep, weight), mix(qGreen(base), cg, keep, weight),
                             mix(qBlue(base), cb, keep, weight));
        }
    }
}

void HighlightLooks::take(const QImage &beneath, THighlightType type)
{
    m_beneath = beneath;
    m_type = type;
    m_taken = true;
    for (bool &rendered : m_rendered)
        rendered = false;
}

void HighlightLooks::clear()
{
    *this = HighlightLooks();
}

const QImage &HighlightLooks::rest() const
{
    return look(Rest);
}

const QImage &HighlightLooks::lit() const
{
    return look(Lit);
}

const QImage &HighlightLooks::glow() const
{
    return look(Glow);
}

const QImage &HighlightLooks::look(Look which) const
{
    if (!m_taken || m_rendered[which])
        return m_looks[which];
    const RingStyle style = ringStyle(m_type);
    const float strength[LookCount] = {style.rest, style.lit, style.glow};
    m_looks[which] = m_beneath;
    renderHighlightRing(m_looks[which], style.color, strength[which], which == Glow);
    m_rendered[which] = true;
    return m_looks[which];
}
