/*
 * Runs tasks one after another on a thread of its own, which keeps its GL context, if it got one,
 * until it ends. The constructor returns once the attempt to make the context is over, and Run
 * blocks its caller until its task is done. One mutex guards the queue and counters; m_Wake rouses
 * the worker and m_Done the waiting callers.
 */
#include "veyrahost/graphics_thread.h"

#include "host_state.h"
#include "veyrahost/gl_context.h"

namespace veyrahost {

GraphicsThread::GraphicsThread() {
    std::unique_lock<std::mutex> lock(m_Mutex);
    bool ready = false;
    // Capturing the local `ready` by reference works because the constructor waits below until it
    // is set.
    m_Thread = std::thread([this, &ready] {
        detail::MarkGraphicsThread();  // the host's entries tell its threads apart
        std::string error;
        std::unique_ptr<GLContext> context = GLContext::TryCreate(&error);
        {
            std::lock_guard<std::mutex> guard(m_Mutex);
            m_HasContext = context != nullptr;
            m_ContextError = error;
            ready = true;
        }
        m_Done.notify_all();
        Loop();
    });
    m_Done.wait(lock, [&] { return ready; });
}

GraphicsThread::~GraphicsThread() {
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        m_Stop = true;
    }
    m_Wake.notify_all();
    m_Thread.join();
}

void GraphicsThread::Run(const std::function<void()>& task) {
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Tasks.push_back(&task);
    const uint64_t ticket = ++m_Queued;
    m_Wake.notify_all();
    // Tasks finish in queue order, so the third one queued returns once m_Finished reaches 3.
    // Calling Run from inside a task would wait forever.
    m_Done.wait(lock, [&] { return m_Finished >= ticket; });
}

void GraphicsThread::Loop() {
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;) {
        m_Wake.wait(lock, [&] { return m_Stop || !m_Tasks.empty(); });
        // Reached only when stopping with nothing queued; tasks still waiting are run first.
        if (m_Tasks.empty()) return;  // stopping
        const std::function<void()>* task = m_Tasks.front();
        m_Tasks.pop_front();
        lock.unlock();
        (*task)();
        lock.lock();
        ++m_Finished;
        m_Done.notify_all();
    }
}

}  // namespace veyrahost
