// The per-frame ledger: for each frame, how often each provider callback
// and each export xrhost calls ran, how long it took and how many heap
// allocations it made on its thread. Provider callbacks reach it through the
// host simulator's call observer; exports are measured where xrhost calls
// them (Measure).
//
// The ledger keeps out of what it measures: its rows are allocated before
// the session, so a measurement allocates nothing and the allocation count
// of a call is exact; the time of a call includes the two clock reads of its
// measurement, whose cost Calibrate() measures so that the report can state
// it.
//
// Threads: Begin/End run on the thread that calls the callback (the main
// thread or the graphics thread, which never run callbacks at the same
// time: the main thread waits for each graphics-thread task). Everything
// else on the main thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "allocation_meter.h"
#include "veyrahost/call_observer.h"

class Ledger : public veyrahost::CallObserver {
public:
    struct Cell {
        uint32_t calls = 0;
        uint32_t allocations = 0;
        uint64_t nanoseconds = 0;
    };

    Ledger();

    // An export's slot; all before Open.
    uint32_t AddExport(const std::string& name);
    // Rows for frames 0 (set-up) to frames + 1 (tear-down).
    void Open(uint32_t frames);
    void SetFrame(uint32_t frame) { m_Frame = frame < m_Rows ? frame : m_Rows - 1; }

    template <typename Call>
    auto Measure(uint32_t slot, Call&& call) -> decltype(call()) {
        const Start start = Enter();
        struct Leave {
            Ledger* ledger;
            uint32_t slot;
            Start start;
            ~Leave() { ledger->Record(slot, start); }
        } leave{this, slot, start};
        return call();
    }

    void Begin(veyrahost::ProviderCallback callback) override;
    void End(veyrahost::ProviderCallback callback) override;

    // Measures the ledger's own cost per measured call (two clock reads and
    // two counter reads), on an empty call.
    void Calibrate();
    double OverheadNanosecondsPerCall() const { return m_OverheadPerCall; }

    const std::vector<std::string>& Entries() const { return m_Names; }
    uint32_t Rows() const { return m_Rows; }
    const Cell& At(uint32_t frame, uint32_t slot) const { return m_Cells[frame * m_Slots + slot]; }
    // Totals of one entry over all frames.
    Cell Total(uint32_t slot) const;
    // The largest time of one entry in any frame.
    uint64_t MaxNanoseconds(uint32_t slot) const;

private:
    struct Start {
        std::chrono::steady_clock::time_point time;
        uint64_t allocations;
    };

    static Start Enter() {
        const uint64_t allocations = ThreadAllocations();
        return {std::chrono::steady_clock::now(), allocations};
    }
    void Record(uint32_t slot, const Start& start) {
        const auto now = std::chrono::steady_clock::now();
        const uint64_t allocations = ThreadAllocations();
        Cell& cell = m_Cells[m_Frame * m_Slots + slot];
        ++cell.calls;
        cell.allocations += static_cast<uint32_t>(allocations - start.allocations);
        cell.nanoseconds += static_cast<uint64_t>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(now - start.time).count());
    }

    std::vector<std::string> m_Names;
    std::vector<Cell> m_Cells;
    uint32_t m_Slots = 0;
    uint32_t m_Rows = 1;
    uint32_t m_Frame = 0;
    double m_OverheadPerCall = 0;
    // Callbacks do not nest, but the display's run on the graphics thread
    // while the main thread waits in another scope: one start per thread.
    static thread_local Start t_CallbackStart;
};
