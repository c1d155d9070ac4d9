// Controller callbacks, the calls the platform's input service makes into
// the plug-in: written as lines in a recording; in a replay made from the
// recorded lines, on a thread of the core's own that stands for the input
// service's, to the callbacks the plug-in registered in the replay.
#include <algorithm>
#include <condition_variable>
#include <functional>

#include "state.h"
#include "veyratrace/bytes.h"
#include "veyratrace/platform_functions.h"

using simdevice::vendor::ControllerCallbacks;

namespace veyratrace::core {

namespace {

// The position is the callback number that veyratrace_callback and the switch in
// veyratrace_replay_callback go by: 0 to 2 carry a gesture, 3 and 4 a button code, 5 and 6 only
// the id.
constexpr const char* kCallbackNames[] = {"OnGestureStart", "OnGestureContinue", "OnGestureEnd",
                                          "OnButtonDown",   "OnButtonUp",        "OnConnect",
                                          "OnDisconnect"};
constexpr uint32_t kCallbackCount = 7;

struct Registration {
    ControllerCallbacks callbacks;
    void* user;
};

std::mutex g_RegistrationMutex;
std::map<uint64_t, Registration> g_Registrations;  // by the replay's input handle

// One thread that runs the replayed callbacks in order, each while the
// caller waits.
class CallbackThread {
public:
    // Starts the thread on first use, or again after Stop, hands it the task and blocks until Loop
    // has cleared m_Task. Only a pointer is passed, which holds because the caller's function
    // outlives the wait. There is one slot, so one call must end before the next begins.
    void Run(const std::function<void()>& task) {
        std::unique_lock<std::mutex> lock(m_Mutex);
        if (!m_Thread.joinable()) {
            m_Stop = false;
            m_Thread = std::thread([this] { Loop(); });
        }
        m_Task = &task;
        m_Wake.notify_all();
        m_Done.wait(lock, [&] { return m_Task == nullptr; });
    }

    // Sets the flag under the lock so that Loop cannot miss it between its test and its wait, then
    // joins. It can be called with no thread running, but not from a task, since a thread cannot
    // join itself.
    void Stop() {
        {
            const std::lock_guard<std::mutex> guard(m_Mutex);
            m_Stop = true;
        }
        m_Wake.notify_all();
        if (m_Thread.joinable()) m_Thread.join();
    }

    ~CallbackThread() { Stop(); }

private:
    void Loop() {
        // Answer matches platform calls by thread name, so the thread needs its name before a
        // callback makes any.
        veyratrace_name_thread("device");
        std::unique_lock<std::mutex> lock(m_Mutex);
        for (;;) {
            m_Wake.wait(lock, [&] { return m_Stop || m_Task != nullptr; });
            if (m_Stop) return;
            const std::function<void()>* task = m_Task;
            // The task runs unlocked, and m_Task is cleared only after it returns, which is what
            // lets Run go on.
            lock.unlock();
            (*task)();
            lock.lock();
            m_Task = nullptr;
            m_Done.notify_all();
        }
    }

    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Done;
    const std::function<void()>* m_Task = nullptr;
    bool m_Stop = false;
    std::thread m_Thread;
};

CallbackThread& TheCallbackThread() {
    static CallbackThread thread;
    return thread;
}

uint32_t CallbackIndex(const std::string& name) {
    for (uint32_t i = 0; i < kCallbackCount; ++i) {
        if (name == kCallbackNames[i]) return i;
    }
    return kCallbackCount;
}

}  // namespace

// Keeps a copy of the callback table, so the plug-in's own need not last. A null table takes the
// registration away, and a second one for the same input replaces the first.
void RegisterReplayedCallbacks(uint64_t input, const void* callbacks, void* user) {
    const std::lock_guard<std::mutex> guard(g_RegistrationMutex);
    if (callbacks == nullptr) {
        g_Registrations.erase(input);
        return;
    }
    Registration registration{};
    std::memcpy(&registration.callbacks, callbacks, sizeof registration.callbacks);
    registration.user = user;
    g_Registrations[input] = registration;
}

void ForgetReplayedCallbacks(uint64_t input) {
    const std::lock_guard<std::mutex> guard(g_RegistrationMutex);
    g_Registrations.erase(input);
}

void ClearCallbacks() {
    const std::lock_guard<std::mutex> guard(g_RegistrationMutex);
    g_Registrations.clear();
}

void StopCallbackThread() { TheCallbackThread().Stop(); }

}  // namespace veyratrace::core

using namespace veyratrace;
using namespace veyratrace::core;

// Writes a line with the callback's name, the thread unless it is main, and the inputs. Code 2
// pressed on controller 0, on a thread named device, gives a line such as
// {"cb":"OnButtonDown","t":"device","a":["h1",0,2]}.
extern "C" void veyratrace_callback(uint32_t callback, uint64_t input, uint8_t id, uint32_t code,
                                    const void* gesture) {
    if (callback >= kCallbackCount) return;
    State& state = TheState();
    JsonWriter line;
    line.BeginObject();
    line.Key("cb");
    line.String(kCallbackNames[callback]);
    {
        const std::lock_guard<std::mutex> guard(state.mutex);
        if (state.mode != VEYRATRACE_RECORD) return;
        const std::string& thread = ThreadName(state);
        if (thread != "main") {
            line.Key("t");
            line.String(thread);
        }
    }
    line.Key("a");
    line.BeginArray();
    line.String(state.books.Token(Kind::Handle, input, Flow::In));
    line.Unsigned(id);
    if (callback <= 2) {
        if (gesture == nullptr) {
            line.Null();
        } else {
            line.String(EncodeBytes(gesture, kControllerGestureRecordSize));
        }
    } else if (callback <= 4) {
        line.Unsigned(code);
    }
    line.EndArray();
    line.EndObject();
    const std::lock_guard<std::mutex> guard(state.mutex);
    // The mode is tested again because the mutex was free while the line was built, and the
    // recording may have ended.
    if (state.mode == VEYRATRACE_RECORD) WriteLine(state, line.Text());
}

// Delivers the callback recorded on the given line and waits for it; 0 means it was handed over
// and nothing has diverged, 1 anything else. The line is first found, decoded and marked consumed
// under the state mutex, and only then is the plug-in called.
extern "C" int veyratrace_replay_callback(uint32_t number) {
    State& state = TheState();
    uint32_t callback = kCallbackCount;
    uint8_t id = 0;
    uint32_t code = 0;
    std::vector<uint8_t> gesture(kControllerGestureRecordSize, 0);
    Registration registration{};
    {
        const std::lock_guard<std::mutex> guard(state.mutex);
        if (state.mode != VEYRATRACE_REPLAY || !state.divergence.empty()) return 1;
        auto& lines = state.trace.lines;
        // The search needs the lines in ascending number, the order ParseTrace adds them in. Blank
        // lines and the header are not among them, so asking for one finds another number or none
        // and gives 1.
        const auto found = std::lower_bound(
            lines.begin(), lines.end(), number,
            [](const TraceLine& line, uint32_t wanted) { return line.number < wanted; });
        if (found == lines.end() || found->number != number || found->kind != LineKind::Callback) {
            return 1;
        }
        const size_t index = static_cast<size_t>(found - lines.begin());
        const TraceLine& line = *found;
        callback = CallbackIndex(line.name);
        const auto inputs = line.json.find("a");
        if (callback == kCallbackCount || inputs == line.json.end() || !inputs->is_array() ||
            inputs->size() < 2 || !(*inputs)[0].is_string() || !(*inputs)[1].is_number()) {
            Diverge(state, line.number, line.name, line.thread, "", "a controller callback",
                    "a line that is none", "the recording's callback line is malformed");
            return 1;
        }
        // The recorded token becomes this replay's own handle, the key under which the plug-in
        // registered.
        const uint64_t input =
            state.books.Value(Kind::Handle, (*inputs)[0].get_ref<const std::string&>(), {});
        id = static_cast<uint8_t>((*inputs)[1].get<uint64_t>());
        if (inputs->size() > 2 && (*inputs)[2].is_number()) code = (*inputs)[2].get<uint32_t>();
        if (inputs->size() > 2 && (*inputs)[2].is_string()) {
            std::vector<uint8_t> bytes;
            if (DecodeBytes((*inputs)[2].get_ref<const std::string&>(), &bytes,
                            kControllerGestureRecordSize)) {
                std::copy(bytes.begin(), bytes.end(), gesture.begin());
            }
        }
        {
            const std::lock_guard<std::mutex> registrations(g_RegistrationMutex);
            const auto registered = g_Registrations.find(input);
            if (registered == g_Registrations.end()) {
                Diverge(state, line.number, line.name, line.thread, "a[0]",
                        (*inputs)[0].get<std::string>(), "no callbacks",
                        "the plug-in has not registered controller callbacks for this input "
                        "service, which the recording makes a callback to");
                return 1;
            }
            // Copied, so the callback may itself replace or remove the registration while it runs.
            registration = registered->second;
        }
        state.consumed[index] = 1;
    }
    const ControllerCallbacks& entries = registration.callbacks;
    void* user = registration.user;
    const std::function<void()> deliver = [&] {
        switch (callback) {
            case 0:
            case 1:
            case 2: {
                // Indexes from the first gesture entry, so the start, continue and end entries
                // must stay adjacent, in this order and of one type.
                auto* const gestures = &entries.OnGestureStart;
                if (gestures[callback] != nullptr) gestures[callback](id, gesture.data(), user);
                break;
            }
            case 3:
                if (entries.OnButtonDown != nullptr) entries.OnButtonDown(id, code, user);
                break;
            case 4:
                if (entries.OnButtonUp != nullptr) entries.OnButtonUp(id, code, user);
                break;
            case 5:
                if (entries.OnConnect != nullptr) entries.OnConnect(id, user);
                break;
            case 6:
                if (entries.OnDisconnect != nullptr) entries.OnDisconnect(id, user);
                break;
        }
    };
    // Neither mutex is held here. The callback may make platform calls, which take the state mutex
    // in veyratrace_platform_answer while this thread waits, so holding it would block both
    // threads for good.
    TheCallbackThread().Run(deliver);
    return veyratrace_diverged() ? 1 : 0;
}
