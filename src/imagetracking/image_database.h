// The set of reference images the scripting layer wants tracked: a
// reference-counted object (perception/rco.h) holding its records in the
// order added. The scripting layer creates it with Create and releases it
// with Veyra_rco_release.
//
// Threads: additions may run on worker threads while the provider reads on
// the main thread. m_Lock guards the records, the texture set and the
// changed flag; the pending-additions counter is atomic, so the provider can
// see that additions are still running.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "imagetracking/guid128.h"
#include "imagetracking/reference_image_record.h"

namespace veyra::imagetracking {

class ImageTrackingProvider;

class ImageDatabase {
public:
    // A new database holding one reference; null when out of memory.
    static ImageDatabase* Create();

    ImageDatabase() noexcept = default;
    virtual ~ImageDatabase() = default;
    ImageDatabase(const ImageDatabase&) = delete;
    ImageDatabase& operator=(const ImageDatabase&) = delete;

    // Registers the image with the provider's tracker, then appends the
    // record; false (and nothing stored) when registration fails.
    bool AddImage(ImageTrackingProvider& provider, const ReferenceImageRecord& record,
                  const void* pixels, uint32_t width, uint32_t height, const char* name);

    uint32_t Count() const;
    // False when `index` is past the end.
    bool TryGetRecord(uint32_t index, ReferenceImageRecord* out) const;
    bool ContainsTexture(const Guid128& textureGuid) const;

    // The pending-additions counter, raised for as long as an AddImage runs,
    // so that the provider does not activate a database still filling up.
    void BeginAddition() { m_PendingAdditions.fetch_add(1, std::memory_order_acq_rel); }
    void EndAddition() { m_PendingAdditions.fetch_sub(1, std::memory_order_acq_rel); }
    uint32_t PendingAdditions() const { return m_PendingAdditions.load(std::memory_order_acquire); }
    bool Changed() const;
    // Clears the changed flag unless records were appended after the reader
    // saw `count` of them, so that a concurrent addition is never lost.
    void ClearChanged(uint32_t count);

private:
    std::vector<ReferenceImageRecord> m_Records;
    std::unordered_set<Guid128, Guid128Hash> m_TextureSet;
    mutable std::mutex m_Lock;
    std::atomic<uint32_t> m_PendingAdditions{0};
    uint8_t m_Changed = 0;
};

}  // namespace veyra::imagetracking
