// The module list gpsim asks a module library for.
#include "gpsimmodules.h"

namespace {

// The null entry ends the table, since the returned pointer carries no count; new modules go above
// it.
Module_Types modules[] = {
    {{"tavrel_lcdstatus", "tavrel_lcdstatus"}, tavrelgpsim::lcdStatusActiveHigh},
    {{"tavrel_lcdstatus_cslow", "tavrel_lcdstatus_cslow"}, tavrelgpsim::lcdStatusActiveLow},
    {{"tavrel_lcdstatus_sed1330", "tavrel_lcdstatus_sed1330"}, tavrelgpsim::lcdStatusSed1330},
    {{"tavrel_lcdstatus_busy", "tavrel_lcdstatus_busy"}, tavrelgpsim::lcdStatusAlwaysBusy},
    {{"tavrel_24lc256", "tavrel_24lc256"}, tavrelgpsim::eeprom24lc256},
    {{nullptr, nullptr}, nullptr},
};

} // namespace

// C linkage keeps the symbol's name plain, so that gpsim can look it up in the loaded library.
extern "C" Module_Types *get_mod_list()
{
    return modules;
}
