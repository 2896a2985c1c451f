// A gpsim module that answers the firmware's status reads as the LCD controllers do:
// the KS0108's BUSY for its busy time after each write to a chip, the T6963C's
// STA0/STA1 (STA3 in auto write) for its busy time after each byte, or, in the place of
// the T6963C, the SED1330's busy flag (D6) for its busy time after each byte. It only drives the
// data bus while a read is on; what the firmware writes is read from gpsim's log
// afterwards and checked by the models of tavrel-picsim, under the same busy rule.
//
// Loaded with "module load tavrel_lcdstatus lcd" (chip selects active high),
// "tavrel_lcdstatus_cslow" or "tavrel_lcdstatus_sed1330"; "tavrel_lcdstatus_busy" is an
// LCD whose status never comes ready.
#include "gpsimmodules.h"

#include "../busrule.h"

#include <gpsim_time.h>

#include <array>
#include <string>

namespace tavrelgpsim {

namespace {

class LcdStatus : public Module
{
public:
    LcdStatus(const char *name, bool csActiveLow, bool sed1330, bool alwaysBusy = false)
        : Module(name, "Tavrel LCD status"), m_csLow(csActiveLow), m_sed(sed1330),
          m_alwaysBusy(alwaysBusy)
    {
        create_pkg(kPins);
        unsigned n = 1;
        for (std::size_t i = 0; i < m_data.size(); ++i) {
            m_data[i] = new IO_bi_directional(("d" + std::to_string(i)).c_str());
            m_data[i]->update_direction(0, true);
            addSymbol(m_data[i]);
            assign_pin(n++, m_data[i]);
        }
        const char *const names[kControls] = {"di",  "e",  "rw", "cs1", "cs2", "cs3",
                                              "cs4", "cd", "wr", "rd",  "ce"};
        for (int i = 0; i < kControls; ++i) {
            m_control[std::size_t(i)] = new WatchedPin(names[i], [this] { changed(); });
            addSymbol(m_control[std::size_t(i)]);
            assign_pin(n++, m_control[std::size_t(i)]);
        }
        m_built = true;
    }

    static Module *activeHigh(const char *name) { return new LcdStatus(name, false, false); }
    static Module *activeLow(const char *name) { return new LcdStatus(name, true, false); }
    static Module *sed1330(const char *name) { return new LcdStatus(name, false, true); }
    static Module *alwaysBusy(const char *name) { return new LcdStatus(name, false, false, true); }

    void changed()
    {
        if (!m_built)
            return;
        const uint64_t now = get_cycles().get();
        const double cps = get_cycles().instruction_cps();
        const bool e = level(kE), rw = level(kRw);
        const bool wr = level(kWr), rd = level(kRd), ce = level(kCe);
        // KS0108: a write is taken as E falls with R/W low.
        if (m_e && !e && !m_rw) {
            const uint64_t until = now + picsim::busyCycles(picsim::kKsBusyNs, cps);
            const unsigned chips = selectedChips();
            for (std::size_t c = 0; c < m_ksBusyUntil.size(); ++c) {
                if (chips & (1u << c)) {
                    m_ksBusyUntil[c] = until;
                    if (!level(kDi) && (busValue() & 0xFE) == 0x3E)
                        m_ksOff[c] = !(busValue() & 1);
                }
            }
        }
        // T6963C: a write is taken as /WR rises with /CE low.
        if (!m_wr && wr && !ce) {
            m_t6BusyUntil =
                now + picsim::busyCycles(m_sed ? picsim::kSedBusyNs : picsim::kT6BusyNs, cps);
            if (level(kCd) && busValue() == 0xB0)
                m_t6Auto = true;
            if (level(kCd) && busValue() == 0xB2)
                m_t6Auto = false;
        }
        m_e = e;
        m_rw = rw;
        m_wr = wr;

        const bool ksRead = e && rw && !level(kDi);
        // T6963C status: C/D high; SED1330 status: A0 low
        const bool t6Read = !rd && !ce && level(kCd) != m_sed;
        if (ksRead) {
            uint8_t status = 0;
            const unsigned chips = selectedChips();
            for (std::size_t c = 0; c < m_ksBusyUntil.size(); ++c) {
                if (chips & (1u << c)) {
                    if (m_alwaysBusy || now < m_ksBusyUntil[c])
                        status |= picsim::kKsStatusBusy;
                    if (m_ksOff[c])
                        status |= picsim::kKsStatusOff;
                }
            }
            drive(status);
        } else if (t6Read && m_sed) {
            drive(m_alwaysBusy || now < m_t6BusyUntil ? picsim::kSedStatusBusy : 0);
        } else if (t6Read) {
            drive(picsim::t6Status(m_alwaysBusy || now < m_t6BusyUntil, m_t6Auto));
        } else {
            release();
        }
    }

private:
    enum Control
    {
        kDi,
        kE,
        kRw,
        kCs1,
        kCs2,
        kCs3,
        kCs4,
        kCd,
        kWr,
        kRd,
        kCe,
        kControls
    };
    static constexpr unsigned kPins = 8 + kControls;

    bool level(int pin) const { return m_control[std::size_t(pin)]->getDrivenState(); }

    unsigned selectedChips() const
    {
        unsigned chips = 0;
        for (int c = 0; c < 4; ++c) {
            if (level(kCs1 + c) != m_csLow)
                chips |= 1u << c;
        }
        return chips;
    }

    uint8_t busValue() const
    {
        uint8_t v = 0;
        for (std::size_t i = 0; i < m_data.size(); ++i) {
            if (m_data[i]->getDrivenState())
                v = uint8_t(v | (1u << i));
        }
        return v;
    }

    void drive(uint8_t value)
    {
        for (std::size_t i = 0; i < m_data.size(); ++i) {
            m_data[i]->update_direction(1, true);
            m_data[i]->putState(bool((value >> i) & 1));
        }
        m_driving = true;
    }

    void release()
    {
        if (!m_driving)
            return;
        m_driving = false;
        for (IO_bi_directional *pin : m_data)
            pin->update_direction(0, true);
    }

    bool m_csLow;
    bool m_sed;
    bool m_alwaysBusy;
    std::array<IO_bi_directional *, 8> m_data{};
    std::array<WatchedPin *, kControls> m_control{};
    std::array<uint64_t, 4> m_ksBusyUntil{};
    std::array<bool, 4> m_ksOff{true, true, true, true};
    uint64_t m_t6BusyUntil = 0;
    bool m_t6Auto = false;
    bool m_e = false, m_rw = false, m_wr = true;
    bool m_driving = false;
    bool m_built = false;
};

} // namespace

Module *lcdStatusActiveHigh(const char *name)
{
    return LcdStatus::activeHigh(name);
}

Module *lcdStatusActiveLow(const char *name)
{
    return LcdStatus::activeLow(name);
}

Module *lcdStatusSed1330(const char *name)
{
    return LcdStatus::sed1330(name);
}

Module *lcdStatusAlwaysBusy(const char *name)
{
    return LcdStatus::alwaysBusy(name);
}

} // namespace tavrelgpsim
