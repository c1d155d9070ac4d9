/*
 * Keeps calls, allocations and time in one flat table with a row per frame and a slot per function
 * name. The constructor gives the provider callbacks the first slots in enum order, so a
 * callback's value is its slot. AddExport appends names and must come before Open, since a new
 * name replaces the table with a single empty row.
 */
#include "ledger.h"

#include <algorithm>

// One start per thread, so a callback's Begin and End must run on the same thread with no other
// Begin between them.
thread_local Ledger::Start Ledger::t_CallbackStart{};

Ledger::Ledger() {
    for (uint32_t i = 0; i < veyrahost::kProviderCallbackCount; ++i) {
        m_Names.push_back(
            veyrahost::ProviderCallbackName(static_cast<veyrahost::ProviderCallback>(i)));
    }
    m_Slots = static_cast<uint32_t>(m_Names.size());
    m_Cells.assign(m_Slots, Cell{});
}

uint32_t Ledger::AddExport(const std::string& name) {
    const auto found = std::find(m_Names.begin(), m_Names.end(), name);
    if (found != m_Names.end()) return static_cast<uint32_t>(found - m_Names.begin());
    m_Names.push_back(name);
    m_Slots = static_cast<uint32_t>(m_Names.size());
    m_Cells.assign(m_Slots, Cell{});
    return m_Slots - 1;
}

void Ledger::Open(uint32_t frames) {
    // Rows 0 to frames + 1: 100 frames get 102 rows, one before frame 1 and one after frame 100.
    m_Rows = frames + 2;
    m_Cells.assign(size_t{m_Rows} * m_Slots, Cell{});
    m_Frame = 0;
}

void Ledger::Begin(veyrahost::ProviderCallback) { t_CallbackStart = Enter(); }

void Ledger::End(veyrahost::ProviderCallback callback) {
    Record(static_cast<uint32_t>(callback), t_CallbackStart);
}

void Ledger::Calibrate() {
    // Into a row of its own, thrown away afterwards.
    const std::vector<Cell> kept = m_Cells;
    const uint32_t frame = m_Frame;
    constexpr uint32_t kRounds = 20000;
    std::vector<Cell> scratch(m_Slots);
    m_Cells.swap(scratch);
    m_Frame = 0;
    const auto begin = std::chrono::steady_clock::now();
    // The body is empty, so the elapsed time is the cost of measuring: 2,000,000 ns over 20,000
    // rounds is 100 ns per call.
    for (uint32_t i = 0; i < kRounds; ++i) Measure(0, [] {});
    const auto end = std::chrono::steady_clock::now();
    m_OverheadPerCall =
        double(std::chrono::duration_cast<std::chrono::nanoseconds>(end - begin).count()) / kRounds;
    m_Cells = kept;
    m_Frame = frame;
}

Ledger::Cell Ledger::Total(uint32_t slot) const {
    Cell total;
    for (uint32_t frame = 0; frame < m_Rows; ++frame) {
        const Cell& cell = At(frame, slot);
        total.calls += cell.calls;
        total.allocations += cell.allocations;
        total.nanoseconds += cell.nanoseconds;
    }
    return total;
}

// The largest time within one frame, which may add up several calls.
uint64_t Ledger::MaxNanoseconds(uint32_t slot) const {
    uint64_t most = 0;
    for (uint32_t frame = 0; frame < m_Rows; ++frame) {
        most = std::max(most, At(frame, slot).nanoseconds);
    }
    return most;
}
