/*
 * Replays the logged pin writes of a simulated run through models of three LCD controllers, to
 * find what the panel would show and where the bus rules were broken. Each model keeps the last
 * level of the ports it uses, turns edges into bytes, and applies them to its display memory and
 * registers; the T6963C and SED1330 models get their bytes from a shared strobe decoder. Events
 * must be fed in cycle order, since the checks subtract earlier cycles from later ones. A byte
 * that breaks a timing rule is reported but still applied, so a picture can be taken afterwards.
 * Pictures can also be built from bytes and saved.
 */
#include "lcdmodel.h"

#include "busrule.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace picsim {

namespace {

// Reports kept per model; one closing line may follow them.
constexpr std::size_t kMaxFaults = 20;

std::string hex2(unsigned v)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", v & 0xFFu);
    return text;
}

int countSince(const std::vector<uint64_t> &cycles, uint64_t cycle)
{
    // The binary search needs ascending cycles, which holds because the models append while events
    // are fed in order. A write exactly at `cycle` is counted.
    return int(cycles.end() - std::lower_bound(cycles.begin(), cycles.end(), cycle));
}

} // namespace

void Faults::add(uint64_t cycle, double cyclesPerSecond, const std::string &what)
{
    // The 21st report becomes the closing line, which makes the list longer than the limit, so
    // this and later reports are dropped.
    if (list.size() == kMaxFaults)
        list.push_back("... and more");
    if (list.size() > kMaxFaults)
        return;
    char at[48];
    std::snprintf(at, sizeof at, "at %.4f s: ", double(cycle) / cyclesPerSecond);
    list.push_back(at + what);
}

// ---------------------------------------------------------------------------------

Ks0108Model::Ks0108Model(int width, int height, double cyclesPerSecond, bool csActiveLow)
    : m_width(width), m_height(height), m_across((width + 63) / 64),
      m_cyclesPerSecond(cyclesPerSecond), m_csActiveLow(csActiveLow),
      m_chips(std::size_t(m_across * ((height + 63) / 64)))
{
}

void Ks0108Model::feed(const BusEvent &e)
{
    switch (e.reg) {
    case Reg::LatD:
        m_latd = e.value;
        m_dataAt = e.cycle;
        break;
    case Reg::LatA:
        // R/W sits on port A but has the same set-up time as D/I and CS on port B, so both ports
        // update one time stamp.
        if ((m_lata ^ e.value) & kKsRw)
            m_controlAt = e.cycle;
        m_lata = e.value;
        // Reset switches the chips off and rewinds their registers; the display memory keeps its
        // content.
        if (!(e.value & kLcdReset)) {
            for (Chip &c : m_chips) {
                c.on = false;
                c.startLine = 0;
                c.page = 0;
                c.column = 0;
            }
        }
        break;
    case Reg::LatB: {
        const uint8_t old = m_latb;
        m_latb = e.value;
        // E itself is left out of the mask (0x3D), or its own rise would count as a control
        // change. The stamp is set before the edge is checked, so a D/I or CS bit that changes in
        // the same port write as E gives a set-up time of 0 ns and is reported.
        const uint8_t control = uint8_t(kKsDi | (0xFu << kKsCsShift));
        if ((old ^ e.value) & control)
            m_controlAt = e.cycle;
        const bool rose = !(old & kKsE) && (e.value & kKsE);
        const bool fell = (old & kKsE) && !(e.value & kKsE);
        if (rose) {
            if (ns(e.cycle - m_controlAt) < 140)
                m_faults.add(e.cycle, m_cyclesPerSecond,
                             "KS0108: D/I, R/W or CS changed less than 140 ns before E rose");
            // The first rise has no predecessor; without the flag it would be measured from cycle
            // 0.
            if (m_everRose && ns(e.cycle - m_lastRise) < 1000)
                m_faults.add(e.cycle, m_cyclesPerSecond, "KS0108: E cycle shorter than 1000 ns");
            m_eRoseAt = e.cycle;
            m_lastRise = e.cycle;
            m_everRose = true;
        }
        if (fell) {
            if (ns(e.cycle - m_eRoseAt) < 450)
                m_faults.add(e.cycle, m_cyclesPerSecond, "KS0108: E high shorter than 450 ns");
            // During a status read the firmware does not drive the data, so neither the data
            // set-up check nor the write applies.
            const bool read = m_lata & kKsRw;
            if (!read && ns(e.cycle - m_dataAt) < 200)
                m_faults.add(e.cycle, m_cyclesPerSecond,
                             "KS0108: data set up less than 200 ns before E fell");
            if (!read)
                write(e.cycle);
        }
        break;
    }
    default:
        break;
    }
}

void Ks0108Model::write(uint64_t cycle)
{
    // Bit i selects chip i. With active-low selects the four bits are inverted first: pins 1110
    // become 0001, chip 0 alone. Several selected chips take the same byte.
    unsigned selected = (m_latb >> kKsCsShift) & 0xFu;
    if (m_csActiveLow)
        selected = ~selected & 0xFu;
    const bool data = m_latb & kKsDi;
    for (std::size_t i = 0; i < m_chips.size(); ++i) {
        if (!(selected & (1u << i)))
            continue;
        Chip &c = m_chips[i];
        // busyUntil less the busy time is the cycle of the chip's last write, which gives the
        // elapsed time in the report. The early byte is still carried out and restarts the busy
        // time.
        if (cycle < c.busyUntil) {
            char text[128];
            std::snprintf(
                text, sizeof text,
                "KS0108: chip %zu written while busy (%.2f us after its last write, "
                "busy for %.0f us)",
                i + 1, ns(cycle - (c.busyUntil - busyCycles(kKsBusyNs, m_cyclesPerSecond))) / 1000,
                kKsBusyNs / 1000);
            m_faults.add(cycle, m_cyclesPerSecond, text);
        }
        c.busyUntil = cycle + busyCycles(kKsBusyNs, m_cyclesPerSecond);
        if (data) {
            c.ram[std::size_t(c.page)][std::size_t(c.column)] = m_latd;
            c.column = (c.column + 1) & 63;
            m_dataWrites.push_back(cycle);
        } else if ((m_latd & 0xFE) == 0x3E) {
            c.on = m_latd & 1;
        } else if ((m_latd & 0xC0) == 0x40) {
            c.column = m_latd & 63;
        } else if ((m_latd & 0xF8) == 0xB8) {
            c.page = m_latd & 7;
        } else if ((m_latd & 0xC0) == 0xC0) {
            c.startLine = m_latd & 63;
        } else {
            m_faults.add(cycle, m_cyclesPerSecond, "KS0108: unknown command " + hex2(m_latd));
        }
    }
}

Picture Ks0108Model::picture() const
{
    Picture p{m_width, m_height, std::vector<bool>(std::size_t(m_width) * m_height)};
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            const Chip &c = m_chips[std::size_t(x / 64 + m_across * (y / 64))];
            if (!c.on)
                continue;
            const int line = (y % 64 + c.startLine) % 64;
            p.dark[std::size_t(y) * m_width + x] =
                (c.ram[std::size_t(line / 8)][std::size_t(x % 64)] >> (line % 8)) & 1;
        }
    }
    return p;
}

int Ks0108Model::dataWritesSince(uint64_t cycle) const
{
    return countSince(m_dataWrites, cycle);
}

// ---------------------------------------------------------------------------------

StrobeBus::StrobeBus(const char *controller, double cyclesPerSecond, double busyNs, bool statusCd,
                     bool writeOnly)
    : m_controller(controller), m_cyclesPerSecond(cyclesPerSecond),
      m_busyCycles(busyCycles(busyNs, cyclesPerSecond)), m_statusCd(statusCd),
      m_writeOnly(writeOnly)
{
}

std::optional<StrobeBus::Write> StrobeBus::feed(const BusEvent &e,
                                                const std::function<bool(bool busy)> &saysReady,
                                                const std::string &readyText, Faults &faults)
{
    switch (e.reg) {
    case Reg::LatD:
        m_latd = e.value;
        m_dataAt = e.cycle;
        break;
    case Reg::LatA: {
        // A status read: what the controller says as /RD falls. The live model in gpsim
        // sees the pin a cycle apart from the log at most: that cycle is given.
        const bool rdFell = (m_lata & kT6Rd) && !(e.value & kT6Rd);
        m_lata = e.value;
        // The read counts only with /CE low and C/D at the controller's status level. One cycle of
        // tolerance is given, so a read in the last busy cycle passes as ready. A ready answer is
        // remembered until the next byte; a later busy answer does not take it back.
        if (rdFell && !(m_late & kT6Ce) && bool(m_late & kT6Cd) == m_statusCd &&
            saysReady(e.cycle + 1 < m_busyUntil))
            m_statusReady = true;
        break;
    }
    case Reg::LatE: {
        const uint8_t old = m_late;
        m_late = e.value;
        if ((old & kT6Wr) && !(e.value & kT6Wr))
            m_wrFellAt = e.cycle;
        // Only a rise of /WR with /CE low in the new port value completes a byte. Other changes of
        // port E just update the stored levels.
        if (!(!(old & kT6Wr) && (e.value & kT6Wr) && !(e.value & kT6Ce)))
            break;
        if (ns(e.cycle - m_wrFellAt) < 80)
            faults.add(e.cycle, m_cyclesPerSecond, m_controller + ": /WR low shorter than 80 ns");
        if (ns(e.cycle - m_dataAt) < 80)
            faults.add(e.cycle, m_cyclesPerSecond,
                       m_controller + ": data set up less than 80 ns before /WR rose");
        // C/D is taken from the port value that raises /WR, and the data from the last write to
        // port D.
        const Write w{e.cycle, bool(e.value & kT6Cd), m_latd};
        const std::string what =
            m_controller + ": " + (w.command ? "command " : "data byte ") + hex2(w.value);
        // Without status reads, time is the only criterion: a byte exactly at the end of the busy
        // time is accepted.
        if (m_writeOnly && e.cycle < m_busyUntil)
            faults.add(e.cycle, m_cyclesPerSecond, what + " while busy");
        if (!m_writeOnly && !m_statusReady)
            faults.add(e.cycle, m_cyclesPerSecond,
                       what + " without a status read before it that said " + readyText);
        // One ready answer covers one byte, so it is used up here, even if this byte was reported.
        // The busy time starts again from this rise.
        m_statusReady = false;
        m_busyUntil = e.cycle + m_busyCycles;
        return w;
    }
    default:
        break;
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------------

T6963cModel::T6963cModel(int width, int height, double cyclesPerSecond, bool writeOnly)
    : m_width(width), m_height(height), m_cyclesPerSecond(cyclesPerSecond),
      m_bus("T6963C", cyclesPerSecond, kT6BusyNs, true, writeOnly)
{
}

void T6963cModel::feed(const BusEvent &e)
{
    // Reset restores the registers but leaves the memory. The event still goes on to the bus
    // below, which needs the /RD level carried by the same port.
    if (StrobeBus::resets(e)) {
        m_auto = false;
        m_display = 0x90;
        m_args.clear();
        m_address = m_graphicHome = m_graphicArea = 0;
    }
    const auto ready = [this](bool busy) {
        // The status counts as ready when it has at least the bits it would show while idle in the
        // current mode, so auto write is judged by different bits than normal commands.
        const uint8_t wanted = t6Status(false, m_auto);
        return (t6Status(busy, m_auto) & wanted) == wanted;
    };
    if (const auto w =
            m_bus.feed(e, ready, m_auto ? "ready (STA3)" : "ready (STA0 and STA1)", m_faults))
        write(w->cycle, w->command, w->value);
}

void T6963cModel::write(uint64_t cycle, bool command, uint8_t value)
{
    if (!command) {
        // In auto write each data byte goes straight to memory. Otherwise bytes wait as arguments
        // for the command that follows them, and only the last two are kept.
        if (m_auto) {
            m_ram[m_address++ & 0xFFFFu] = value;
            m_dataWrites.push_back(cycle);
        } else {
            m_args.push_back(value);
            if (m_args.size() > 2)
                m_args.erase(m_args.begin());
        }
        return;
    }
    // Only auto reset ends auto write; another command is reported and has no effect.
    if (m_auto && value != 0xB2) {
        m_faults.add(cycle, m_cyclesPerSecond,
                     "T6963C: command " + hex2(value) + " during auto write");
        return;
    }
    // Joins the two waiting bytes, low byte first: 0x34 then 0x12 gives 0x1234. If there are not
    // exactly two, the field keeps its old value.
    auto word = [&](unsigned &field) {
        if (m_args.size() != 2)
            m_faults.add(cycle, m_cyclesPerSecond,
                         "T6963C: command " + hex2(value) + " without its two data bytes");
        else
            field = m_args[0] | unsigned(m_args[1]) << 8;
    };
    unsigned ignored = 0;
    // These have no effect on the graphics, but still go through word() so that missing arguments
    // are reported.
    if (value == 0x21 || value == 0x22 || value == 0x40 || value == 0x41) {
        word(ignored); // cursor, offset, text home, text area: no graphics
    } else if (value == 0x24) {
        word(m_address);
    } else if (value == 0x42) {
        word(m_graphicHome);
    } else if (value == 0x43) {
        word(m_graphicArea);
    } else if ((value & 0xF0) == 0x80 || (value & 0xF8) == 0xA0) {
        // mode set, cursor pattern
    } else if ((value & 0xF0) == 0x90) {
        m_display = value;
        if (value & 0x04)
            m_faults.add(cycle, m_cyclesPerSecond, "T6963C: text layer on, which is not modelled");
    } else if (value == 0xB0) {
        m_auto = true;
    } else if (value == 0xB2) {
        m_auto = false;
    } else if (value == 0xC0 || value == 0xC2 || value == 0xC4) {
        if (m_args.empty()) {
            m_faults.add(cycle, m_cyclesPerSecond, "T6963C: data write without a data byte");
        } else {
            m_ram[m_address & 0xFFFFu] = m_args.back();
            // 0xC0 steps the address up, 0xC2 down, and 0xC4 leaves it. Adding unsigned(-1) is a
            // step down by wrap-around: from 0 the next access, masked to 16 bits, is at 0xFFFF.
            m_address += value == 0xC0 ? 1 : value == 0xC2 ? unsigned(-1) : 0;
            m_dataWrites.push_back(cycle);
        }
    } else {
        m_faults.add(cycle, m_cyclesPerSecond, "T6963C: command " + hex2(value) + " not modelled");
    }
    // Arguments belong to one command; left in place, they could satisfy the count check of the
    // next.
    m_args.clear();
}

Picture T6963cModel::picture() const
{
    Picture p{m_width, m_height, std::vector<bool>(std::size_t(m_width) * m_height)};
    if (!(m_display & 0x08))
        return p; // graphics off
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            // The graphic area is the number of bytes from one row to the next. With home 0 and
            // area 30, x = 13, y = 2 is in byte 61, bit 2, as bit 7 is the leftmost pixel.
            const unsigned address =
                (m_graphicHome + unsigned(y) * m_graphicArea + unsigned(x / 8));
            p.dark[std::size_t(y) * m_width + x] = (m_ram[address & 0xFFFFu] >> (7 - x % 8)) & 1;
        }
    }
    return p;
}

int T6963cModel::dataWritesSince(uint64_t cycle) const
{
    return countSince(m_dataWrites, cycle);
}

// ---------------------------------------------------------------------------------

Sed1330Model::Sed1330Model(int width, int height, double cyclesPerSecond, bool writeOnly)
    : m_width(width), m_height(height), m_cyclesPerSecond(cyclesPerSecond),
      m_bus("SED1330", cyclesPerSecond, kSedBusyNs, false, writeOnly)
{
}

void Sed1330Model::feed(const BusEvent &e)
{
    // Memory, cursor, pitch and layer address outlive a reset, but SYSTEM SET has to come again
    // before other commands pass without a report.
    if (StrobeBus::resets(e)) {
        m_on = m_layer1On = m_systemSet = false;
        m_command = 0;
        m_params.clear();
    }
    const auto ready = [](bool busy) { return !busy; }; // D6 clear
    if (const auto w = m_bus.feed(e, ready, "not busy (D6)", m_faults))
        write(w->cycle, w->command, w->value);
}

void Sed1330Model::write(uint64_t cycle, bool command, uint8_t value)
{
    if (command) {
        // Here the command comes first and its parameters follow, so it is stored, and each later
        // data byte is interpreted by it until the next command.
        m_command = value;
        m_params.clear();
        if (value == 0x4C)
            return; // CSRDIR to the right: what the model does
        if (value != 0x40 && value != 0x44 && value != 0x5A && value != 0x5B && value != 0x58 &&
            value != 0x59 && value != 0x46 && value != 0x42)
            m_faults.add(cycle, m_cyclesPerSecond,
                         "SED1330: command " + hex2(value) + " not modelled");
        else if (value != 0x40 && !m_systemSet)
            m_faults.add(cycle, m_cyclesPerSecond,
                         "SED1330: command " + hex2(value) + " before SYSTEM SET");
        return;
    }
    // Handled before the parameter list, so a memory write can be of unlimited length without
    // reaching the parameter limit below.
    if (m_command == 0x42) { // MWRITE: the cursor moves on
        m_ram[m_cursor++ & 0xFFFFu] = value;
        return;
    }
    m_params.push_back(value);
    const std::size_t n = m_params.size();
    switch (m_command) {
    case 0x40: // SYSTEM SET: C/R (bytes a line - 1), APL/APH the address pitch
        // Acts once, on the eighth parameter. For a 240 x 64 LCD the fourth must be 29 (30 bytes a
        // line) and the sixth 63 (64 lines). The last two form the pitch, low byte first.
        if (n == 8) {
            m_systemSet = true;
            m_pitch = m_params[6] | unsigned(m_params[7]) << 8;
            if (m_params[3] + 1 != m_width / 8 || m_params[5] + 1 != m_height)
                m_faults.add(cycle, m_cyclesPerSecond,
                             "SED1330: SYSTEM SET for another size than the LCD's");
        }
        break;
    case 0x44: // SCROLL: layer 1 from SAD1
        // Only the first two parameters matter to the model; further ones are accepted without
        // effect up to the limit.
        if (n == 2)
            m_layer1 = m_params[0] | unsigned(m_params[1]) << 8;
        break;
    case 0x46: // CSRW
        // Each half takes effect as it arrives: from 0x1234, a parameter 0x00 gives 0x1200, and a
        // second one of 0x20 gives 0x2000. A lone first parameter keeps the high byte.
        if (n == 1)
            m_cursor = (m_cursor & 0xFF00u) | m_params[0];
        if (n == 2)
            m_cursor = (m_cursor & 0x00FFu) | unsigned(m_params[1]) << 8;
        break;
    case 0x58:
    case 0x59: // DISP OFF / ON, layer 1 on when its two attribute bits are 01 or more
        if (n == 1) {
            // The command decides whether the display is on, while the parameter sets the layer in
            // both cases. Bits 2 and 3 belong to layer 1, so 0x04 turns it on and 0x00 off.
            m_on = m_command == 0x59;
            m_layer1On = (m_params[0] & 0x0C) != 0;
        }
        break;
    case 0x5B: // OVLAY: layer 1 must be graphics
        if (n == 1 && !(m_params[0] & 0x04))
            m_faults.add(cycle, m_cyclesPerSecond, "SED1330: layer 1 set to text, not modelled");
        break;
    default:
        break;
    }
    // A common upper limit of ten for the commands handled here, not an exact count for each.
    if (n > 10)
        m_faults.add(cycle, m_cyclesPerSecond,
                     "SED1330: more parameters than command " + hex2(m_command) + " takes");
}

Picture Sed1330Model::picture() const
{
    Picture p{m_width, m_height, std::vector<bool>(std::size_t(m_width) * m_height)};
    // Both the display and layer 1 must be on; otherwise the picture stays light.
    if (!m_on || !m_layer1On)
        return p;
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            // Rows are a pitch apart, which may be more than the visible width / 8. The mask below
            // wraps addresses at 64 KB, as the writes do.
            const unsigned address = m_layer1 + unsigned(y) * m_pitch + unsigned(x / 8);
            p.dark[std::size_t(y) * m_width + x] = (m_ram[address & 0xFFFFu] >> (7 - x % 8)) & 1;
        }
    }
    return p;
}

// ---------------------------------------------------------------------------------

Picture pictureFromBytes(const std::vector<uint8_t> &bytes, int width, int height, bool horizontal)
{
    Picture p{width, height, std::vector<bool>(std::size_t(width) * height)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // For width 240, horizontal x = 13, y = 2 is byte 61, bit 2; vertical x = 5, y = 10 is
            // byte 245, bit 2. The horizontal form uses width / 8 bytes a row, so the width must
            // be a multiple of 8.
            const std::size_t at =
                horizontal ? std::size_t(y) * (width / 8) + x / 8 : std::size_t(y / 8) * width + x;
            // Pixels past the end of a short byte list stay light.
            if (at >= bytes.size())
                continue;
            const int bit = horizontal ? 7 - x % 8 : y % 8;
            p.dark[std::size_t(y) * width + x] = (bytes[at] >> bit) & 1;
        }
    }
    return p;
}

bool writePbm(const std::string &path, const Picture &picture)
{
    // Binary mode keeps a pixel byte of 0x0A from being expanded as a line end on Windows.
    std::ofstream out(path, std::ios::binary);
    out << "P4\n" << picture.width << ' ' << picture.height << '\n';
    // P4 rows start on a byte boundary: 12 pixels take 2 bytes, the last four bits staying 0
    // because the row is cleared each time.
    const int rowBytes = (picture.width + 7) / 8;
    std::vector<char> row(static_cast<std::size_t>(rowBytes));
    for (int y = 0; y < picture.height; ++y) {
        std::fill(row.begin(), row.end(), 0);
        for (int x = 0; x < picture.width; ++x) {
            if (picture.at(x, y))
                row[std::size_t(x / 8)] = char(row[std::size_t(x / 8)] | (0x80 >> (x % 8)));
        }
        out.write(row.data(), rowBytes);
    }
    // A failed open also ends here as false, since the stream keeps its error state through the
    // writes.
    return bool(out);
}

} // namespace picsim
