// The host's graphics thread: one thread that owns the host's GL context and
// runs the tasks handed to it, one at a time, in order. The display
// provider's graphics-thread callbacks run there.
//
// Threads: Run may be called from any thread and blocks until the task ran
// on the graphics thread. The destructor joins the thread after its context
// is gone.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace veyrahost {

class GraphicsThread {
public:
    // Starts the thread, which makes its GL context current.
    GraphicsThread();
    ~GraphicsThread();
    GraphicsThread(const GraphicsThread&) = delete;
    GraphicsThread& operator=(const GraphicsThread&) = delete;

    // Whether the thread has a current GL context; `ContextError` says why
    // not.
    bool HasContext() const { return m_HasContext; }
    const std::string& ContextError() const { return m_ContextError; }

    // Runs `task` on the graphics thread and waits for it.
    void Run(const std::function<void()>& task);

private:
    void Loop();

    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Done;
    std::deque<const std::function<void()>*> m_Tasks;
    uint64_t m_Finished = 0;
    uint64_t m_Queued = 0;
    bool m_Stop = false;
    bool m_HasContext = false;
    std::string m_ContextError;
    std::thread m_Thread;  // last: started once the rest exists
};

}  // namespace veyrahost
