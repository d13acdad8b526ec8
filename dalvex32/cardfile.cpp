/*
 * Turns the text of a card file into a CardConfig. loadCardFile screens the path and opens it,
 * readCardFile takes the stream line by line, words splits a line and applyLine acts on its
 * keyword. The parse helpers set their output only when they return true. Changes gather in a
 * working copy that reaches the caller's card after the last line has passed, and an error text
 * travels back up, gaining the source and line number on the way.
 */
#include "cardfile.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

namespace dalvex {

CardConfig CardConfig::builtIn()
{
    CardConfig card;
    // Calibration words 0 to 19 at mid-scale (no correction); the rest of the part is erased.
    card.eeprom.fill(0xFFFF);
    for (int w = 0; w < 20; ++w)
        card.eeprom[w] = 0x0080;
    // One DC level per input, from channel 0 on. Channels 2 and 3 stay at 0 so that the looped DAC
    // output is all they carry.
    const double levels[16] = {1.5, 0, 0, 0, -2.5, 0.25, 4, -4.75, 0.5, 1, 1.5, 2, 2.5, 3, 3.5, 4};
    for (int ch = 0; ch < 16; ++ch)
        card.inputs[ch].dc = levels[ch];
    // The values follow the field order of InputSignal: dc, amplitude, period, loopDac. Gain,
    // offset and noise keep their defaults of 1, 0 and 0. Reordering those fields would silently
    // change this input.
    card.inputs[1] = {0, 3, 30, -1}; // a slow sine of 3 V amplitude, 30 s period
    card.inputs[2].loopDac = 0;      // DAC 0 wired back to input 2
    card.inputs[3].loopDac = 1;      // DAC 1 wired back to input 3
    return card;
}

namespace {

bool parseHex(const std::string &text, uint32_t max, uint32_t &value)
{
    // Eight digits fill 32 bits exactly, so v cannot overflow below. Leading zeros count towards
    // the eight, and a "0x" prefix fails at the 'x'.
    if (text.empty() || text.size() > 8)
        return false;
    uint32_t v = 0;
    for (char c : text) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return false;
        // "2A0" grows as 0x2, 0x2A, 0x2A0.
        v = v * 16 + static_cast<uint32_t>(d);
    }
    if (v > max)
        return false;
    value = v;
    return true;
}

bool parseInt(const std::string &text, int min, int max, int &value)
{
    // Digits only, so a sign is refused; at most six of them, so atoi stays at or below 999999 and
    // fits an int.
    if (text.empty() || text.size() > 6 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const int v = std::atoi(text.c_str());
    if (v < min || v > max)
        return false;
    value = v;
    return true;
}

bool parseVolts(const std::string &text, double limit, double &value)
{
    // strtod would stop at the start of an empty text, which is also its end, and the text would
    // pass as 0.
    if (text.empty())
        return false;
    // strtod follows the C locale, which the library never changes: the point is '.'.
    char *end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an old value would
    // look like a failure.
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    // The end test refuses trailing text such as "5V". strtod also accepts "inf" and "nan"; NaN
    // needs isfinite because its comparison with limit is false.
    if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(v) ||
        std::fabs(v) > limit)
        return false;
    value = v;
    return true;
}

// One line's words; a '#' starts a comment.
std::vector<std::string> words(const std::string &line)
{
    // Without a '#', find gives npos and substr keeps the whole line. The extraction below splits
    // at any whitespace, so the '\r' of a CR LF line end drops out too.
    std::istringstream in(line.substr(0, line.find('#')));
    std::vector<std::string> result;
    for (std::string w; in >> w;)
        result.push_back(w);
    return result;
}

// A text as a message can carry it: a control byte of the file (a NUL would end the message
// where the C interface hands it on) as \xNN.
std::string printable(const std::string &text)
{
    std::string result;
    for (const char c : text) {
        // Where char is signed, the bytes of a UTF-8 letter are negative; compared unconverted
        // they would fall below 0x20 and be escaped.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            result += escaped;
        } else {
            result += c;
        }
    }
    return result;
}

// Sets error to what is wrong with a line, for a return from applyLine.
bool wrong(std::string &error, std::string text)
{
    error = std::move(text);
    return false;
}

// Applies one line to the card; false, with what is wrong with it in error, when it cannot.
bool applyLine(const std::vector<std::string> &w, CardConfig &card, std::string &error)
{
    // w must hold at least one word; readCardFile skips lines that have none.
    const std::string &key = w[0];
    if (key == "base") {
        uint32_t v;
        if (w.size() != 2 || !parseHex(w[1], 0xFFF0, v))
            return wrong(error, "'base' needs one hexadecimal address from 0 to FFF0");
        card.base = static_cast<uint16_t>(v);
        return true;
    }
    if (key == "config") {
        uint32_t v;
        if (w.size() != 2 || !parseHex(w[1], 0xFF, v))
            return wrong(error, "'config' needs one hexadecimal byte from 00 to FF");
        card.configuration = static_cast<uint8_t>(v);
        return true;
    }
    if (key == "eeprom") {
        int address;
        if (w.size() < 3 || !parseInt(w[1], 0, 63, address))
            return wrong(
                error,
                "'eeprom' needs a word address from 0 to 63 and at least one hexadecimal word");
        // The keyword and the address take two of the words. Address 62 with two values gives 62 +
        // 4 - 2 = 64 and fits; a third value gives 65 and is refused.
        if (address + static_cast<int>(w.size()) - 2 > 64)
            return wrong(error, "'eeprom' words run past word 63");
        // Filled as a copy, so a bad word late in the line leaves card.eeprom as it was.
        std::array<uint16_t, 64> eeprom = card.eeprom;
        for (size_t i = 2; i < w.size(); ++i) {
            uint32_t v;
            if (!parseHex(w[i], 0xFFFF, v))
                return wrong(error, "'" + w[i] + "' is not a hexadecimal word from 0 to FFFF");
            eeprom[address + i - 2] = static_cast<uint16_t>(v);
        }
        card.eeprom = eeprom;
        return true;
    }
    if (key == "channel") {
        int ch;
        if (w.size() < 3 || !parseInt(w[1], 0, 15, ch))
            return wrong(error,
                         "'channel' needs a channel number from 0 to 15 and at least one term "
                         "(dc, sine, loop, gain, offset, noise)");
        // Starts from the defaults, not from the channel's present signal: a channel line replaces
        // the whole input, and terms from an earlier line for that channel are lost.
        InputSignal s;
        // The loop has no step of its own. Each term moves i past itself and its arguments, three
        // words for sine and two for the others, so an argument is not read as a term.
        for (size_t i = 2; i < w.size();) {
            const std::string &term = w[i];
            if (term == "dc") {
                if (i + 1 >= w.size() || !parseVolts(w[i + 1], 100, s.dc))
                    return wrong(error, "'dc' needs a level in volts from -100 to 100");
                i += 2;
            } else if (term == "sine") {
                // parseVolts serves here as a plain number parser with a limit on the magnitude.
                // It lets 0 and negatives through, hence the separate test of the period.
                if (i + 2 >= w.size() || !parseVolts(w[i + 1], 100, s.amplitude) ||
                    !parseVolts(w[i + 2], 1e6, s.period) || s.period <= 0)
                    return wrong(
                        error,
                        "'sine' needs an amplitude in volts and a period in seconds above 0");
                i += 3;
            } else if (term == "loop") {
                if (i + 1 >= w.size() || (w[i + 1] != "dac0" && w[i + 1] != "dac1"))
                    return wrong(error, "'loop' needs dac0 or dac1");
                s.loopDac = w[i + 1] == "dac0" ? 0 : 1;
                i += 2;
            } else if (term == "gain") {
                if (i + 1 >= w.size() || !parseVolts(w[i + 1], 100, s.gain))
                    return wrong(error, "'gain' needs a factor from -100 to 100");
                i += 2;
            } else if (term == "offset") {
                if (i + 1 >= w.size() || !parseVolts(w[i + 1], 100, s.offset))
                    return wrong(error, "'offset' needs volts from -100 to 100");
                i += 2;
            } else if (term == "noise") {
                // parseVolts bounds only the magnitude, so a negative deviation has to be caught
                // here.
                if (i + 1 >= w.size() || !parseVolts(w[i + 1], 100, s.noise) || s.noise < 0)
                    return wrong(error,
                                 "'noise' needs a standard deviation in volts from 0 to 100");
                i += 2;
            } else {
                return wrong(error, "unknown term '" + term +
                                        "' (use dc, sine, loop, gain, offset or noise)");
            }
        }
        card.inputs[ch] = s;
        return true;
    }
    return wrong(error, "unknown keyword '" + key + "' (use base, config, eeprom or channel)");
}

} // namespace

bool readCardFile(std::istream &in, const std::string &source, CardConfig &card, std::string &error)
{
    // Starting from the caller's card lets a file name only what differs: settings it leaves out
    // keep their values.
    CardConfig result = card;
    std::string line;
    // Blank and comment lines are counted too, so the number in a message matches what an editor
    // shows.
    for (int number = 1; std::getline(in, line); ++number) {
        // Editors on some systems start a UTF-8 file with a byte-order mark.
        if (number == 1 && line.starts_with("\xEF\xBB\xBF"))
            line.erase(0, 3);
        const auto w = words(line);
        if (w.empty())
            continue;
        if (std::string problem; !applyLine(w, result, problem)) {
            // The problem may quote words of the file, so it passes through printable before it
            // joins the message.
            error = source + ", line " + std::to_string(number) + ": " + printable(problem) + ".";
            return false;
        }
    }
    // getline ends the loop at the end of the file and on a read failure alike. Without this test
    // a file read halfway would be taken as complete.
    if (in.bad()) {
        error = source + ": the file could not be read.";
        return false;
    }
    card = result;
    return true;
}

bool loadCardFile(const std::string &path, CardConfig &card, std::string &error)
{
    // Only a regular file is read: a folder opens as a file would and fails at its first read,
    // a FIFO would wait for a writer, and a device such as /dev/zero never ends.
    namespace fs = std::filesystem;
    std::error_code ec;
    // With ec given, status does not throw. A missing file matches none of the types below and
    // goes on to the open, whose errno supplies the message.
    const fs::file_type type = fs::status(path, ec).type();
    const char *notRegular = nullptr;
    if (type == fs::file_type::directory)
        notRegular = std::strerror(EISDIR);
    else if (type == fs::file_type::fifo)
        notRegular = "it is a named pipe (FIFO), not a regular file";
    else if (type == fs::file_type::socket)
        notRegular = "it is a socket, not a regular file";
    else if (type == fs::file_type::block || type == fs::file_type::character)
        notRegular = "it is a device, not a regular file";
    if (notRegular) {
        error = path + ": the card file cannot be opened: " + notRegular + ".";
        return false;
    }
    std::ifstream in(path);
    if (!in) {
        error = path + ": the card file cannot be opened: " + std::strerror(errno) + ".";
        return false;
    }
    return readCardFile(in, path, card, error);
}

} // namespace dalvex
