/*
 * Brackets provider callbacks for one process-wide observer: an ObservedCall reports Begin when
 * constructed and End when destroyed, so its scope marks the call. The observer is not owned here
 * and must outlive the calls in progress.
 */
#include "veyrahost/call_observer.h"

#include <atomic>

namespace veyrahost {

namespace {

std::atomic<CallObserver*> g_Observer{nullptr};

}  // namespace

const char* ProviderCallbackName(ProviderCallback callback) {
    static constexpr const char* kNames[kProviderCallbackCount] = {
        "UpdateFrame",           "DescribeDevice",   "ReportDeviceState", "HandleDeviceCommand",
        "StartOnGraphicsThread", "PrepareNextFrame", "SubmitFrame",       "StopOnGraphicsThread",
        "GetMeshInfos",          "AcquireMesh",      "ReleaseMesh"};
    const auto index = static_cast<uint32_t>(callback);
    return index < kProviderCallbackCount ? kNames[index] : "?";
}

void SetCallObserver(CallObserver* observer) { g_Observer.store(observer); }

// Loads the pointer once and keeps it, so End goes to the observer that got Begin even when
// SetCallObserver changes it meanwhile.
ObservedCall::ObservedCall(ProviderCallback callback)
    : m_Observer(g_Observer.load(std::memory_order_acquire)), m_Callback(callback) {
    if (m_Observer != nullptr) m_Observer->Begin(m_Callback);
}

ObservedCall::~ObservedCall() {
    if (m_Observer != nullptr) m_Observer->End(m_Callback);
}

}  // namespace veyrahost
