// The host's list of contract violations: names, the kept records and the
// counts, and the check of a registered record's entries.
#include <cstring>
#include <utility>

#include "host_state.h"

namespace veyrahost {

// The names stand in the order of the enum's values, so a new check needs its name at the same
// position; a value past the table gives "?".
const char* ContractCheckName(ContractCheck check) {
    static constexpr const char* kNames[kContractCheckCount] = {
        "feature", "pose",   "disconnected device", "texture", "render pass",
        "mesh",    "thread", "registration"};
    const auto index = static_cast<uint32_t>(check);
    return index < kContractCheckCount ? kNames[index] : "?";
}

std::string DescribeViolation(const ContractViolation& violation) {
    return detail::Format(
        "frame %llu: %s: %s: %s", static_cast<unsigned long long>(violation.frame),
        ContractCheckName(violation.check), violation.entry.c_str(), violation.details.c_str());
}

void HostSimulator::SetFrame(uint64_t frame) {
    std::lock_guard<std::mutex> guard(detail::HostMutex());
    m_State->frame = frame;
}

uint64_t HostSimulator::Frame() const {
    std::lock_guard<std::mutex> guard(detail::HostMutex());
    return m_State->frame;
}

std::vector<ContractViolation> HostSimulator::ContractViolations() const {
    std::lock_guard<std::mutex> guard(detail::HostMutex());
    return m_State->violations;
}

// Sums the per-check counters instead of taking the size of the kept list, which stops growing at
// kKeptViolations: after 1200 violations this gives 1200 while ContractViolations() holds 1000.
uint64_t HostSimulator::ContractViolationCount() const {
    std::lock_guard<std::mutex> guard(detail::HostMutex());
    uint64_t total = 0;
    for (uint64_t count : m_State->violationCounts) total += count;
    return total;
}

uint64_t HostSimulator::ContractViolationCount(ContractCheck check) const {
    std::lock_guard<std::mutex> guard(detail::HostMutex());
    const auto index = static_cast<uint32_t>(check);
    return index < kContractCheckCount ? m_State->violationCounts[index] : 0;
}

// Counters and list are emptied under one lock, so no violation can land between the two steps and
// be counted but lost. The list then has room for kKeptViolations new records.
std::vector<ContractViolation> HostSimulator::TakeContractViolations() {
    std::lock_guard<std::mutex> guard(detail::HostMutex());
    m_State->violationCounts = {};
    return std::exchange(m_State->violations, {});
}

namespace detail {

// Takes no lock itself: the caller must hold the host mutex, which guards these fields in the
// accessors. Counting comes before the size test, so a violation beyond the kept ones still
// counts.
void ReportViolation(HostSimulator::State& host, ContractCheck check, const char* entry,
                     std::string details) {
    const auto index = static_cast<uint32_t>(check);
    if (index < kContractCheckCount) ++host.violationCounts[index];
    if (host.violations.size() >= HostSimulator::kKeptViolations) return;
    host.violations.push_back({host.frame, check, entry, std::move(details)});
}

bool CheckRecordEntries(HostSimulator::State& host, const char* entry, const char* recordName,
                        const void* record, std::initializer_list<CalledEntry> called) {
    if (record == nullptr) {
        ReportViolation(host, ContractCheck::Registration, entry,
                        Format("no %s record: the pointer is null", recordName));
        return false;
    }
    bool complete = true;
    // An empty slot does not end the loop, so one registration reports all its missing entries.
    // Only the slots listed in `called` are looked at.
    for (const CalledEntry& slot : called) {
        void* function = nullptr;
        // Reads the slot by position, without knowing the record's type: position 3 lies 3 *
        // kEntrySize bytes in. The record must reach at least as far as the highest listed
        // position.
        std::memcpy(&function, static_cast<const char*>(record) + slot.position * kEntrySize,
                    sizeof function);
        if (function != nullptr) continue;
        ReportViolation(host, ContractCheck::Registration, entry,
                        Format("%s entry %u (%s) is empty", recordName, slot.position, slot.name));
        complete = false;
    }
    return complete;
}

}  // namespace detail
}  // namespace veyrahost
