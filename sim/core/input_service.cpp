// The simulated input service: each service delivers its controller events
// to the plug-in's callbacks from a thread of its own, as the device does.
// Events are queued by the control entries (controllers.cpp) and delivered
// in order, with no simulator lock held, so a callback may call any vendor
// function. Destroying a service joins its thread first: no callback runs
// once MLInputDestroy has returned.
//
// Threads: any. The service table and each service's queue have their own
// mutex (g_Services.mutex, Service::mutex), never held with the device
// mutex and never held while a callback runs.
#include "input_service.h"
#include "handles.h"

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "device.h"
#include "simdevice/control.h"
#include "simdevice/input_control.h"
#include "simdevice/input_hooks.h"
#include "simdevice/vendor_hooks.h"
#include "vendor_records.h"

namespace sim {

namespace {

struct Service {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<ControllerEvent> queue;  // guarded by mutex
    ControllerCallbacks callbacks{};    // guarded by mutex
    void* user = nullptr;               // guarded by mutex
    bool hasCallbacks = false;          // guarded by mutex
    bool stopping = false;              // guarded by mutex
    bool delivering = false;            // guarded by mutex
    std::thread thread;                 // started with the callbacks, joined by Stop
    std::thread::id threadId;

    void Run();
    void Stop();
};

struct ServiceTable {
    std::mutex mutex;
    std::map<uint64_t, std::shared_ptr<Service>> services;  // guarded by mutex
    std::atomic<uint64_t> delivered{0};
};

// Never destroyed, like the device state (device.h): MLInputDestroy may come
// from the plug-in's teardown at process exit, and a service thread still
// waiting then never outlives the table it reports to.
ServiceTable& g_Services = Lasting<ServiceTable>();

void Deliver(const ControllerCallbacks& callbacks, void* user, const ControllerEvent& event) {
    switch (event.kind) {
        case ControllerEvent::kGesture: {
            auto* const entries = &callbacks.OnGestureStart;
            if (event.code < 3 && entries[event.code] != nullptr) {
                entries[event.code](event.id, event.record, user);
            }
            break;
        }
        case ControllerEvent::kButtonDown:
            if (callbacks.OnButtonDown != nullptr)
                callbacks.OnButtonDown(event.id, event.code, user);
            break;
        case ControllerEvent::kButtonUp:
            if (callbacks.OnButtonUp != nullptr) callbacks.OnButtonUp(event.id, event.code, user);
            break;
        case ControllerEvent::kConnect:
            if (callbacks.OnConnect != nullptr) callbacks.OnConnect(event.id, user);
            break;
        case ControllerEvent::kDisconnect:
            if (callbacks.OnDisconnect != nullptr) callbacks.OnDisconnect(event.id, user);
            break;
    }
}

void Service::Run() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        changed.wait(lock, [&] { return stopping || !queue.empty(); });
        if (stopping) return;
        ControllerEvent event = queue.front();
        queue.pop_front();
        ControllerCallbacks entries = callbacks;
        void* target = user;
        delivering = true;
        lock.unlock();
        Deliver(entries, target, event);
        g_Services.delivered.fetch_add(1);
        lock.lock();
        delivering = false;
        changed.notify_all();
    }
}

void Service::Stop() {
    {
        std::lock_guard<std::mutex> guard(mutex);
        stopping = true;
        queue.clear();
    }
    changed.notify_all();
    if (!thread.joinable()) return;
    // Destroyed from inside one of its own callbacks: the thread ends after it.
    if (std::this_thread::get_id() == threadId) {
        thread.detach();
    } else {
        thread.join();
    }
}

std::shared_ptr<Service> FindService(uint64_t input) {
    std::lock_guard<std::mutex> guard(g_Services.mutex);
    auto found = g_Services.services.find(input);
    return found == g_Services.services.end() ? nullptr : found->second;
}

}  // namespace

void QueueControllerEvent(const ControllerEvent& event) {
    std::lock_guard<std::mutex> guard(g_Services.mutex);
    for (auto& entry : g_Services.services) {
        Service& service = *entry.second;
        std::lock_guard<std::mutex> serviceGuard(service.mutex);
        if (!service.hasCallbacks || service.stopping) continue;
        service.queue.push_back(event);
        service.changed.notify_all();
    }
}

bool InputServiceExists(uint64_t input) { return FindService(input) != nullptr; }

}  // namespace sim

using sim::g_Services;

extern "C" uint32_t simdevice_input_create(uint64_t* out) {
    if (out == nullptr) return kPlatformInvalidParam;
    auto service = std::make_shared<sim::Service>();
    *out = simdevice_new_handle();
    std::lock_guard<std::mutex> guard(g_Services.mutex);
    g_Services.services[*out] = std::move(service);
    return kPlatformOk;
}

extern "C" uint32_t simdevice_input_destroy(uint64_t input) {
    std::shared_ptr<sim::Service> service;
    {
        std::lock_guard<std::mutex> guard(g_Services.mutex);
        auto found = g_Services.services.find(input);
        if (found == g_Services.services.end()) return kPlatformInvalidParam;
        service = std::move(found->second);
        g_Services.services.erase(found);
    }
    service->Stop();
    sim::ReleaseHandle(input);
    return kPlatformOk;
}

extern "C" uint32_t simdevice_input_set_callbacks(uint64_t input, const void* callbacks,
                                                  void* user) {
    std::shared_ptr<sim::Service> service = sim::FindService(input);
    if (service == nullptr) return kPlatformInvalidParam;
    std::lock_guard<std::mutex> guard(service->mutex);
    service->hasCallbacks = callbacks != nullptr;
    if (callbacks != nullptr)
        std::memcpy(&service->callbacks, callbacks, sizeof(ControllerCallbacks));
    service->user = user;
    if (!service->thread.joinable() && !service->stopping) {
        // The thread keeps its service alive, also when detached.
        service->thread = std::thread([keep = service] { keep->Run(); });
        service->threadId = service->thread.get_id();
    }
    return kPlatformOk;
}

extern "C" void sim_input_wait_idle(void) {
    std::vector<std::shared_ptr<sim::Service>> services;
    {
        std::lock_guard<std::mutex> guard(g_Services.mutex);
        for (auto& entry : g_Services.services) services.push_back(entry.second);
    }
    for (auto& service : services) {
        std::unique_lock<std::mutex> lock(service->mutex);
        service->changed.wait(lock, [&] {
            return service->stopping || (service->queue.empty() && !service->delivering);
        });
    }
}

extern "C" uint32_t sim_input_service_count(void) {
    std::lock_guard<std::mutex> guard(g_Services.mutex);
    return static_cast<uint32_t>(g_Services.services.size());
}

extern "C" uint64_t sim_input_events_delivered(void) { return g_Services.delivered.load(); }
