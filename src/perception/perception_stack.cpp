#include "perception/perception_stack.h"

#include <condition_variable>

#include "platform/process_termination.h"

namespace veyra::perception {

namespace {

// Stacks built and not yet torn down. The last holder's teardown runs on its
// own thread after the weak cache already finds the stack expired, so the
// next user may be starting a new stack meanwhile: its startup waits until
// the old stack has shut perception down, or that shutdown would land under
// the new stack.
struct StackLifetimes {
    std::mutex mutex;
    std::condition_variable ended;
    uint32_t alive = 0;  // guarded by mutex
};

// Never destroyed: holders dropped at library unload still tear stacks down.
StackLifetimes& Lifetimes() {
    static StackLifetimes* const lifetimes = new StackLifetimes;
    return *lifetimes;
}

}  // namespace

PerceptionStack::PerceptionStack() {
    // The perception table first: it outlives the snapshot table.
    m_PerceptionApi = platform::AcquirePerceptionApi();
    m_SnapshotApi = platform::AcquireSnapshotApi();
    StackLifetimes& lifetimes = Lifetimes();
    std::unique_lock<std::mutex> lock(lifetimes.mutex);
    lifetimes.ended.wait(lock, [&] { return lifetimes.alive == 0; });
    ++lifetimes.alive;
}

PerceptionStack::~PerceptionStack() {
    const bool callPlatform = !platform::ProcessIsTerminating();
    if (m_Snapshot != nullptr && callPlatform) {
        m_PerceptionApi->MLPerceptionReleaseSnapshot(m_Snapshot);
    }
    m_Snapshot = nullptr;
    if (m_PerceptionApi && callPlatform) m_PerceptionApi->MLPerceptionShutdown();
    m_SnapshotApi.reset();
    m_PerceptionApi.reset();
    StackLifetimes& lifetimes = Lifetimes();
    {
        std::lock_guard<std::mutex> lock(lifetimes.mutex);
        --lifetimes.alive;
    }
    lifetimes.ended.notify_all();
}

std::shared_ptr<PerceptionStack> AcquirePerceptionStack() {
    return g_PerceptionStackCache.FindOrCreate([] {
        auto stack = std::make_shared<PerceptionStack>();
        PerceptionSettings settings{};
        const platform::PerceptionApi& api = *stack->m_PerceptionApi;
        if (api.MLPerceptionInitSettings(&settings) != kPlatformOk ||
            api.MLPerceptionStartup(&settings) != kPlatformOk) {
            stack.reset();  // the teardown shuts perception down again
        }
        return stack;
    });
}

bool TryAcquireSnapshot(const std::shared_ptr<PerceptionStack>& stack, uint32_t frame) {
    if (!stack || !stack->m_PerceptionApi) return false;
    std::lock_guard<std::mutex> guard(stack->m_SnapshotMutex);
    const platform::PerceptionApi& api = *stack->m_PerceptionApi;
    if (stack->m_Snapshot != nullptr) {
        if (stack->m_SnapshotFrame == frame) return true;
        api.MLPerceptionReleaseSnapshot(stack->m_Snapshot);
        stack->m_Snapshot = nullptr;
    }
    if (api.MLPerceptionGetSnapshot(&stack->m_Snapshot) != kPlatformOk) {
        stack->m_Snapshot = nullptr;
        return false;
    }
    stack->m_SnapshotFrame = frame;
    return true;
}

}  // namespace veyra::perception
