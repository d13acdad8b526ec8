// The C calls of libvx8212 over the card's routines (vx8212f.h). Each call does the port
// operations the sample program does for the same step, in the same order, and nothing else:
// the port library's trace of a program built on these calls is the trace of its routines.
#include "vx8212.h"

#include "dalvex32ext.h"
#include "vx8212f.h"

#include <cmath>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

// Weak: another port library with only the three port operations is taken as working ports.
#pragma weak DalvexError
#pragma weak DalvexSimulated

using namespace vx8212f;

struct vx8212
{
    Card card;
    int channels = 0;
    double written[VX8212_DACS] = {};
    bool dacWritten[VX8212_DACS] = {};
    std::string error;
};

namespace {

// Why the last vx8212_open or vx8212_probe of this thread failed: there is no card object to
// keep it in.
thread_local std::string openError;

// Whether the port library has refused access; if it has, why in refusal.
bool portsRefused(std::string &refusal)
{
    const char *text = DalvexError ? DalvexError() : nullptr;
    if (!text || !*text)
        return false;
    refusal = text;
    return true;
}

int fail(std::string &where, int code, std::string text)
{
    where = std::move(text);
    return code;
}

// VX8212_E_PORT_ACCESS with the refusal once the ports are refused; 0 while they work.
int portsChecked(std::string &where)
{
    std::string refusal;
    if (!portsRefused(refusal))
        return 0;
    return fail(where, VX8212_E_PORT_ACCESS, std::move(refusal));
}

std::string hexText(unsigned value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%X", value);
    return text;
}

// 0 when every register at the base lies within the I/O space, else why not.
int addressChecked(unsigned base, std::string &where)
{
    if (base > VX8212_LAST_PORT)
        return fail(where, VX8212_E_ADDRESS,
                    "Base address " + hexText(base) + " lies past the last I/O port " +
                        hexText(VX8212_LAST_PORT) + ": use a base address from 0 to " +
                        hexText(VX8212_LAST_PORT - VX8212_LAST_REGISTER) + ".");
    if (base + VX8212_LAST_REGISTER > VX8212_LAST_PORT)
        return fail(where, VX8212_E_ADDRESS,
                    "Base address " + hexText(base) + " puts the card's registers up to port " +
                        hexText(base + VX8212_LAST_REGISTER) + ", past the last I/O port " +
                        hexText(VX8212_LAST_PORT) + ": use a base address from 0 to " +
                        hexText(VX8212_LAST_PORT - VX8212_LAST_REGISTER) + ".");
    return 0;
}

bool dacExists(int dac)
{
    return dac == 0 || dac == 1;
}

double fullScale(const Card &card, int dac)
{
    return (dac == 0 ? card.Dac0Range5V : card.Dac1Range5V) ? 5.0 : 10.0;
}

} // namespace

extern "C" {

int vx8212_open(unsigned base, vx8212 **card)
{
    if (!card)
        return fail(openError, VX8212_E_ARGUMENT, "vx8212_open needs a place for the card.");
    *card = nullptr;
    if (const int code = addressChecked(base, openError))
        return code;
    vx8212 *opened = new (std::nothrow) vx8212;
    if (!opened)
        return fail(openError, VX8212_E_MEMORY, "Out of memory for a card object.");

    // Begin: the configuration, the calibration for it, and the channel range; a refusal ends
    // it at once, and nothing more is tried.
    opened->card.BaseAddress = static_cast<uint16_t>(base);
    opened->card.ReadConfiguration();
    int code = portsChecked(openError);
    if (code == 0) {
        opened->card.LoadCalibration();
        code = portsChecked(openError);
    }
    if (code == 0) {
        opened->channels = (opened->card.ConfigWord & SixteenChannels) ? 16 : 8;
        OutPortB(base + ChannelRange, uint32_t(opened->channels - 1) * 16);
        code = portsChecked(openError);
    }
    if (code != 0) {
        delete opened;
        return code;
    }
    openError.clear();
    *card = opened;
    return 0;
}

void vx8212_close(vx8212 *card)
{
    delete card;
}

const char *vx8212_error(const vx8212 *card)
{
    return card ? card->error.c_str() : openError.c_str();
}

const char *vx8212_strerror(int error)
{
    switch (error) {
    case 0:
        return "no error";
    case VX8212_E_PORT_ACCESS:
        return "port access refused";
    case VX8212_E_ADDRESS:
        return "base address past the I/O space";
    case VX8212_E_RANGE:
        return "value out of range";
    case VX8212_E_ARGUMENT:
        return "invalid argument";
    case VX8212_E_MEMORY:
        return "out of memory";
    default:
        return "unknown error";
    }
}

unsigned vx8212_base(const vx8212 *card)
{
    return card ? card->card.BaseAddress : 0;
}

unsigned vx8212_configuration(const vx8212 *card)
{
    return card ? card->card.ConfigWord : 0;
}

int vx8212_channels(const vx8212 *card)
{
    return card ? card->channels : 0;
}

int vx8212_answers(const vx8212 *card)
{
    return card && !noCardAnswers(card->card.ConfigWord) ? 1 : 0;
}

void vx8212_input_range(const vx8212 *card, double *low, double *high)
{
    const uint16_t config = card ? card->card.ConfigWord : 0;
    const double span = (config & Span10V) ? 10.0 : 20.0;
    const bool bipolar = config & Bipolar;
    if (low)
        *low = bipolar ? -span / 2 : 0.0;
    if (high)
        *high = bipolar ? span / 2 : span;
}

double vx8212_volts(const vx8212 *card, unsigned raw)
{
    return resultVolts(static_cast<uint16_t>(raw), card ? card->card.ConfigWord : 0);
}

double vx8212_dac_full_scale(const vx8212 *card, int dac)
{
    return card && dacExists(dac) ? fullScale(card->card, dac) : 0.0;
}

double vx8212_dac_top(const vx8212 *card, int dac)
{
    return card && dacExists(dac) ? fullScale(card->card, dac) * 4095 / 4096 : 0.0;
}

int vx8212_read(vx8212 *card, unsigned short raw[16], double volts[16])
{
    if (!card)
        return VX8212_E_ARGUMENT;
    uint16_t results[VX8212_MAX_CHANNELS];
    Convert(card->card, card->channels, results);
    if (const int code = portsChecked(card->error))
        return code;
    for (int k = 0; k < card->channels; ++k) {
        if (raw)
            raw[k] = results[k];
        if (volts)
            volts[k] = resultVolts(results[k], card->card.ConfigWord);
    }
    return card->channels;
}

int vx8212_set_dac(vx8212 *card, int dac, double volts, double *written)
{
    if (!card)
        return VX8212_E_ARGUMENT;
    if (!dacExists(dac)) {
        char text[80];
        std::snprintf(text, sizeof text, "DAC %d does not exist: the card has DAC 0 and DAC 1.",
                      dac);
        return fail(card->error, VX8212_E_ARGUMENT, text);
    }
    const double scale = fullScale(card->card, dac);
    if (!DacInRange(volts, scale)) {
        // The top of what the DAC gives is its highest code, not its full scale: 10 V on the
        // 0 to 10 V range is past it, although the range is named after it.
        char text[200];
        std::snprintf(text, sizeof text,
                      "DAC %d gives 0 to %.15g V (its highest code, on its range of 0 to %g "
                      "volts), not %.15g V.",
                      dac, scale * 4095 / 4096, scale, volts);
        return fail(card->error, VX8212_E_RANGE, text);
    }
    const double volts_written = card->card.WriteDac(static_cast<uint16_t>(dac), volts);
    if (const int code = portsChecked(card->error))
        return code;
    card->written[dac] = volts_written;
    card->dacWritten[dac] = true;
    if (written)
        *written = volts_written;
    return 0;
}

int vx8212_dac_written(const vx8212 *card, int dac, double *volts)
{
    if (!card || !dacExists(dac) || !card->dacWritten[dac])
        return 0;
    if (volts)
        *volts = card->written[dac];
    return 1;
}

int vx8212_measure(vx8212 *card, int polls, vx8212_figures figures[16])
{
    if (!card)
        return VX8212_E_ARGUMENT;
    if (!figures || polls < 2)
        return fail(card->error, VX8212_E_ARGUMENT,
                    "A measurement needs a place for its figures and at least 2 polls.");
    const int channels = card->channels;
    std::vector<uint16_t> results;
    try {
        results.resize(size_t(polls) * VX8212_MAX_CHANNELS);
    } catch (const std::bad_alloc &) {
        return fail(card->error, VX8212_E_MEMORY, "Out of memory for the measurement.");
    }
    for (int poll = 0; poll < polls; ++poll)
        Convert(card->card, channels, results.data() + size_t(poll) * VX8212_MAX_CHANNELS);
    if (const int code = portsChecked(card->error))
        return code;
    for (int k = 0; k < channels; ++k) {
        const Figures f =
            Measured(results.data() + k, polls, VX8212_MAX_CHANNELS, card->card.ConfigWord);
        figures[k] = {f.meanVolts, f.meanRaw, f.sdCounts, f.lowest, f.highest};
    }
    return channels;
}

int vx8212_probe(unsigned base, unsigned *configuration)
{
    if (!configuration)
        return fail(openError, VX8212_E_ARGUMENT, "vx8212_probe needs a place for the value.");
    if (const int code = addressChecked(base, openError))
        return code;
    Card card(static_cast<uint16_t>(base));
    card.ReadConfiguration();
    if (const int code = portsChecked(openError))
        return code;
    openError.clear();
    *configuration = card.ConfigWord;
    return 0;
}

int vx8212_simulated(void)
{
    return DalvexSimulated && DalvexSimulated() != 0 ? 1 : 0;
}

} // extern "C"
