// The scripting layer's perception exports: keeping perception running, pose
// queries, reference-counted objects, the older per-frame entry points and
// the remote-rendering query.
//
// Threads: the scripting layer's. Pose queries take the perception stack's
// snapshot lock against the input update's snapshot replacement; reference
// counts are atomic, so retain and release may come from any thread; a legacy
// handle is used by one thread at a time.
#pragma once

#include <cstdint>

#include "core/export.h"
#include "core/pose.h"
#include "platform/frame_uid.h"

// A new holder of one reference to the perception stack, which keeps
// perception started until Veyra_ReleasePerceptionStack; the reference is
// empty when perception could not start.
VEYRA_EXPORT void* Veyra_RetainPerceptionStack();
// Drops the holder's reference and frees it; a null holder is ignored.
VEYRA_EXPORT void Veyra_ReleasePerceptionStack(void* holder);
// Always 7.
VEYRA_EXPORT uint32_t Veyra_PlatformGetAPILevel();
// The pose of frame `id` in the current snapshot, in the host's convention;
// 0 without perception, snapshot or pose (`pose` untouched).
VEYRA_EXPORT uint8_t Veyra_TryGetPose(const FrameUid* id, Pose* pose);
// Veyra_TryGetPose with `tag` naming the caller in its log lines.
VEYRA_EXPORT uint8_t Veyra_TryGetTaggedPose(const FrameUid* id, const char* tag, Pose* pose);

// The reference count of an object from rco_create (perception/rco.h): each
// gives 0 for a null object. Retain and release return the new count; the
// release that drops the last reference runs the destructor and frees it.
VEYRA_EXPORT int32_t Veyra_rco_retain(void* object);
VEYRA_EXPORT int32_t Veyra_rco_release(void* object);
VEYRA_EXPORT int64_t Veyra_rco_retain_count(void* object);

// A new handle holding the head tracking source, written through `out`; 1
// also when the source could not start, 0 only for a null `out`.
VEYRA_EXPORT uint8_t Veyra_LegacyInitialize(void** out);
// Frees the handle and its reference; 0 for a null handle, else 1.
VEYRA_EXPORT uint8_t Veyra_LegacyShutdown(void* handle);
// Writes 0 through `out` (if not null) and returns 0; the first argument is
// not read.
VEYRA_EXPORT uint8_t Veyra_LegacyGetSnapshot(void* ignored, uint64_t* out);
// Reports no transform: there is no output record, so the answer is always 0.
VEYRA_EXPORT uint8_t Veyra_LegacyGetTransform(void* handle, uint32_t selector);
// 1 for renderer 17, the one OpenGL renderer this entry point accepts.
VEYRA_EXPORT uint8_t Veyra_LegacyIsGraphicsApiSupported(uint32_t renderer);
// The same function as Veyra_RemoteInitialize.
VEYRA_EXPORT uint8_t Veyra_LegacyIsDeviceConnected();

// 1 when the vendor's remote-rendering service reports itself configured; 0
// without the remote library or its function, calling nothing.
VEYRA_EXPORT uint8_t Veyra_RemoteInitialize();
// Do nothing: the empty function of ZylkoPluginUnload (core/entry/plugin_entry.cpp).
VEYRA_EXPORT void Veyra_RemoteSetLoaderCallback();
VEYRA_EXPORT void Veyra_RemoteShutdown();
VEYRA_EXPORT void Veyra_SetLibraryPath();
