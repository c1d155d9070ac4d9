// A watcher of the host's calls into the plug-in's provider callbacks: the
// drivers of the host simulator (InputClient, DisplayDriver, MeshingClient)
// tell it when each callback starts and ends, on the thread that calls it,
// so that a tool can time the callbacks, count what they allocate, or
// record them. Without an observer the notes cost one atomic load.
//
// Threads: the observer is installed while no driver runs; Begin and End
// are called on the calling thread (the main thread, or the graphics
// thread for the display's graphics-thread callbacks), never concurrently
// for the same driver.
#pragma once

#include <cstdint>

namespace veyrahost {

enum class ProviderCallback : uint8_t {
    UpdateFrame,
    DescribeDevice,
    ReportDeviceState,
    HandleDeviceCommand,
    StartOnGraphicsThread,
    PrepareNextFrame,
    SubmitFrame,
    StopOnGraphicsThread,
    GetMeshInfos,
    AcquireMesh,
    ReleaseMesh,
};
inline constexpr uint32_t kProviderCallbackCount = 11;

// The callback's name as the plug-in's callback records call it.
const char* ProviderCallbackName(ProviderCallback callback);

class CallObserver {
public:
    virtual ~CallObserver() = default;
    virtual void Begin(ProviderCallback callback) = 0;
    virtual void End(ProviderCallback callback) = 0;
};

// Installs `observer` (null: none); the caller keeps it alive while installed.
void SetCallObserver(CallObserver* observer);

// Notes one callback for its scope.
class ObservedCall {
public:
    explicit ObservedCall(ProviderCallback callback);
    ~ObservedCall();
    ObservedCall(const ObservedCall&) = delete;
    ObservedCall& operator=(const ObservedCall&) = delete;

private:
    CallObserver* m_Observer;
    ProviderCallback m_Callback;
};

}  // namespace veyrahost
