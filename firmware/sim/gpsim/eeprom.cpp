// A 24LC256 (32 KB, 64-byte pages, A2..A0 tied low) on the I2C lines, as the chip
// behaves where gpsim's own EEPROM does not: a page write wraps within its page, and
// after the stop that ends it the chip is busy for its write cycle (5 ms) and does not
// acknowledge its control byte. Writes, reads at an address and sequential reads.
//
// The memory starts erased (0xFF) and is kept in "eeprom.bin" in gpsim's working folder,
// each page written there when its write cycle starts.
#include "gpsimmodules.h"

#include <gpsim_time.h>

#include <array>
#include <fstream>
#include <vector>

namespace tavrelgpsim {

namespace {

constexpr std::size_t kBytes = 32768;
// Must stay a power of two, because page addresses are formed by masking with kPage - 1.
constexpr unsigned kPage = 64;
constexpr double kWriteCycleSeconds = 0.005;
constexpr unsigned kControlWrite = 0xA0;

// SCL edges step a state machine: m_phase says whose bit is on the line, m_state what the next
// byte from the master means. Bits are sampled as SCL rises and SDA is changed as it falls, so
// that the chip's own output does not look like a start or a stop.
class Eeprom : public Module
{
public:
    explicit Eeprom(const char *name) : Module(name, "Tavrel 24LC256"), m_memory(kBytes, 0xFF)
    {
        create_pkg(2);
        m_scl = new WatchedPin("scl", [this] { changed(); });
        m_sda = new WatchedPin("sda", [this] { changed(); });
        addSymbol(m_scl);
        addSymbol(m_sda);
        assign_pin(1, m_scl);
        assign_pin(2, m_sda);
        // Truncated and filled whole, so that nothing of an earlier run is left and stop() can
        // overwrite a single page in place.
        m_file.open("eeprom.bin", std::ios::binary | std::ios::out | std::ios::trunc);
        m_file.write(reinterpret_cast<const char *>(m_memory.data()), std::streamsize(kBytes));
        m_file.flush();
        // Set last: until then changed() ignores level changes, as it needs both pins.
        m_built = true;
    }

private:
    enum class Phase
    {
        Ignore,
        Bits,
        AckSlot,
        ReadBits,
        MasterAck
    };
    enum class State
    {
        Control,
        AddressHigh,
        AddressLow,
        Data,
        Read
    };

    void changed()
    {
        // Driving or releasing SDA further down can change its level and bring a nested call,
        // which m_inside drops.
        if (!m_built || m_inside)
            return;
        const bool scl = m_scl->getDrivenState();
        const bool sda = m_sda->getDrivenState();
        const bool sclRose = scl && !m_sclLevel, sclFell = !scl && m_sclLevel;
        const bool sdaChanged = sda != m_sdaLevel;
        m_sclLevel = scl;
        m_sdaLevel = sda;
        m_inside = true;
        // While SCL stays high, a fall of SDA is a start and a rise a stop. An SDA change first
        // seen together with the SCL rise is only data.
        if (scl && !sclRose && sdaChanged) {
            if (!sda)
                start();
            else
                stop();
        } else if (sclRose) {
            clockRose(sda);
        } else if (sclFell) {
            clockFell();
        }
        m_inside = false;
    }

    // Serves a repeated start too: m_address is left alone, so a master can write the two address
    // bytes, start again and read from there.
    void start()
    {
        release();
        m_pending.clear();
        m_phase = Phase::Bits;
        m_state = State::Control;
        m_count = 0;
    }

    void stop()
    {
        release();
        // Only a transfer with data bytes starts a write cycle; one that just sets the address
        // leaves the chip ready. The counter wraps within a page, so the first pending address
        // finds the page of them all: 0x0105 gives 0x0100.
        if (m_state == State::Data && !m_pending.empty()) {
            const std::size_t page = m_pending.front() & ~std::size_t(kPage - 1);
            m_file.seekp(std::streamoff(page));
            m_file.write(reinterpret_cast<const char *>(m_memory.data() + page), kPage);
            m_file.flush();
            m_busyUntil =
                get_cycles().get() + uint64_t(kWriteCycleSeconds * get_cycles().instruction_cps());
        }
        m_pending.clear();
        m_phase = Phase::Ignore;
    }

    void clockRose(bool sda)
    {
        if (m_phase == Phase::Bits) {
            m_byte = uint8_t(m_byte << 1 | (sda ? 1 : 0));
            ++m_count;
        } else if (m_phase == Phase::MasterAck) {
            m_masterAcked = !sda;
        }
    }

    void clockFell()
    {
        switch (m_phase) {
        case Phase::Bits:
            // The SCL fall that follows a start finds m_count at 0 and does nothing; the fall
            // after the eighth bit opens the acknowledge.
            if (m_count == 8) {
                if (take(m_byte)) {
                    driveLow();
                    m_phase = Phase::AckSlot;
                } else {
                    m_phase = Phase::Ignore;
                }
            }
            break;
        case Phase::AckSlot:
            release();
            if (m_state == State::Read) {
                sendByte();
            } else {
                m_phase = Phase::Bits;
                m_count = 0;
            }
            break;
        case Phase::ReadBits:
            // sendByte() has already put out the first bit, so seven falls send the rest and the
            // eighth frees SDA for the master's acknowledge.
            if (++m_count < 8) {
                sendBit();
            } else {
                release();
                m_phase = Phase::MasterAck;
            }
            break;
        case Phase::MasterAck:
            if (m_masterAcked) {
                // Unlike a write, a sequential read runs on across pages, and from 32767 back to
                // 0.
                m_address = (m_address + 1) % kBytes;
                sendByte();
            } else {
                m_phase = Phase::Ignore;
            }
            break;
        case Phase::Ignore:
            break;
        }
    }

    // A byte from the master; whether the chip acknowledges it.
    bool take(uint8_t byte)
    {
        switch (m_state) {
        case State::Control:
            // 0xA0 and 0xA1 differ only in the read bit and both pass. During the write cycle
            // neither is acknowledged, which lets a master poll for its end.
            if ((byte & 0xFE) != kControlWrite || get_cycles().get() < m_busyUntil)
                return false;
            m_state = byte & 1 ? State::Read : State::AddressHigh;
            return true;
        case State::AddressHigh:
            // Fifteen address bits count: 0x81 and then 0x05 give 0x0105. The assignment also
            // clears the low byte for the OR of the next state.
            m_address = std::size_t(byte & 0x7F) << 8;
            m_state = State::AddressLow;
            return true;
        case State::AddressLow:
            m_address |= byte;
            m_state = State::Data;
            return true;
        case State::Data:
            m_memory[m_address] = byte;
            m_pending.push_back(m_address);
            // the address counter wraps within the page
            m_address = (m_address & ~std::size_t(kPage - 1)) | ((m_address + 1) & (kPage - 1));
            return true;
        case State::Read:
            return false;
        }
        return false;
    }

    void sendByte()
    {
        m_byte = m_memory[m_address];
        m_count = 0;
        m_phase = Phase::ReadBits;
        sendBit();
    }

    void sendBit()
    {
        // The highest bit goes first. A 1 is sent by letting go of the line, which the pull-up
        // then raises.
        if ((m_byte << m_count) & 0x80)
            release();
        else
            driveLow();
    }

    void driveLow()
    {
        m_sda->update_direction(1, true);
        m_sda->putState(false);
    }

    void release() { m_sda->update_direction(0, true); }

    WatchedPin *m_scl = nullptr;
    WatchedPin *m_sda = nullptr;
    std::vector<uint8_t> m_memory;
    std::vector<std::size_t> m_pending; // addresses written since the control byte
    std::ofstream m_file;
    Phase m_phase = Phase::Ignore;
    State m_state = State::Control;
    uint8_t m_byte = 0;
    int m_count = 0;
    std::size_t m_address = 0;
    bool m_masterAcked = false;
    uint64_t m_busyUntil = 0;
    bool m_sclLevel = true, m_sdaLevel = true;
    bool m_inside = false;
    bool m_built = false;
};

} // namespace

Module *eeprom24lc256(const char *name)
{
    return new Eeprom(name);
}

} // namespace tavrelgpsim
