#include "perception/perception_stack.h"

#include "core/shared_objects.h"

PerceptionStack::PerceptionStack() {
    // The perception table first: it outlives the snapshot table.
    m_PerceptionApi = AcquirePerceptionApi();
    m_SnapshotApi = AcquireSnapshotApi();
}

PerceptionStack::~PerceptionStack() {
    if (m_Snapshot != nullptr) {
        m_PerceptionApi->MLPerceptionReleaseSnapshot(m_Snapshot);
        m_Snapshot = nullptr;
    }
    if (m_PerceptionApi) m_PerceptionApi->MLPerceptionShutdown();
    m_SnapshotApi.reset();
    m_PerceptionApi.reset();
}

std::shared_ptr<PerceptionStack> AcquirePerceptionStack() {
    return g_PerceptionStackCache.LockOrCreate([] {
        auto stack = std::make_shared<PerceptionStack>();
        PerceptionSettings settings{};
        const PerceptionApi& api = *stack->m_PerceptionApi;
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
    const PerceptionApi& api = *stack->m_PerceptionApi;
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
