#pragma once

// The gpsim modules of tavrel-picsim: what a real board has and gpsim's own modules do
// not model. Built into one module library that gpsim loads ("module library").
#include <modules.h>
#include <stimuli.h>

#include <functional>
#include <string>
#include <utility>

namespace tavrelgpsim {

// A pin of a module that tells it of every level change on its node.
class WatchedPin : public IO_bi_directional
{
public:
    WatchedPin(const std::string &name, std::function<void()> changed)
        : IO_bi_directional(name.c_str()), m_changed(std::move(changed))
    {
    }
    void setDrivenState(bool state) override
    {
        IO_bi_directional::setDrivenState(state);
        m_changed();
    }

private:
    std::function<void()> m_changed;
};

// The LCD controllers' status reads (lcdstatus.cpp), with the KS0108's chip selects
// active high or low.
Module *lcdStatusActiveHigh(const char *name);
Module *lcdStatusActiveLow(const char *name);
// The same with an SED1330 in the place of the T6963C.
Module *lcdStatusSed1330(const char *name);
// An LCD whose status never comes ready: the KS0108 always busy, the T6963C never ready.
Module *lcdStatusAlwaysBusy(const char *name);

// A 24LC256 I2C EEPROM that is busy for its write cycle after a page write (eeprom.cpp).
Module *eeprom24lc256(const char *name);

} // namespace tavrelgpsim
