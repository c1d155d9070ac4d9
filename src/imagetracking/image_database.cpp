/*
 * Keeps reference images in the order added, beside a set of their texture ids for lookup. An
 * addition raises the pending counter, registers with the provider unlocked, then stores under the
 * lock and sets the changed flag. Records are only ever appended, so an index once valid keeps
 * naming the same image.
 */
#include "imagetracking/image_database.h"

#include <new>

#include "imagetracking/image_tracking_provider.h"
#include "perception/rco.h"

namespace veyra::imagetracking {

namespace {

// Runs the destructor without freeing, because the block comes from rco_create, not from new.
void DestroyDatabase(void* object) { static_cast<ImageDatabase*>(object)->~ImageDatabase(); }

// Returns the counter to its value before the addition on every way out.
class PendingAddition {
public:
    explicit PendingAddition(ImageDatabase& database) : m_Database(database) {
        m_Database.BeginAddition();
    }
    ~PendingAddition() { m_Database.EndAddition(); }
    PendingAddition(const PendingAddition&) = delete;
    PendingAddition& operator=(const PendingAddition&) = delete;

private:
    ImageDatabase& m_Database;
};

}  // namespace

ImageDatabase* ImageDatabase::Create() {
    void* block = perception::rco_create(sizeof(ImageDatabase), 1, DestroyDatabase);
    return block == nullptr ? nullptr : new (block) ImageDatabase();
}

bool ImageDatabase::AddImage(ImageTrackingProvider& provider, const ReferenceImageRecord& record,
                             const void* pixels, uint32_t width, uint32_t height,
                             const char* name) {
    // Counted from here until it returns, however it returns.
    const PendingAddition pending(*this);
    // Outside the lock: the vendor registration may take its time.
    if (!provider.TryRegisterImage(record, pixels, width, height, name)) return false;
    // The record and its texture together, or neither.
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        m_Records.push_back(record);
        try {
            // A texture added twice gets two records but one set entry.
            m_TextureSet.insert(Guid128::FromBytes(record.textureGuid));
        } catch (...) {
            // A failed single insert leaves the set untouched, so dropping the record just
            // appended restores both.
            m_Records.pop_back();
            throw;
        }
        m_Changed = 1;
    }
    return true;
}

uint32_t ImageDatabase::Count() const {
    std::lock_guard<std::mutex> guard(m_Lock);
    return static_cast<uint32_t>(m_Records.size());
}

bool ImageDatabase::TryGetRecord(uint32_t index, ReferenceImageRecord* out) const {
    std::lock_guard<std::mutex> guard(m_Lock);
    // Check and copy share one hold of the lock, since a concurrent append may reallocate the
    // vector.
    if (index >= m_Records.size()) return false;
    *out = m_Records[index];
    return true;
}

bool ImageDatabase::ContainsTexture(const Guid128& textureGuid) const {
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_TextureSet.count(textureGuid) != 0;
}

bool ImageDatabase::Changed() const {
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_Changed != 0;
}

void ImageDatabase::ClearChanged(uint32_t count) {
    std::lock_guard<std::mutex> guard(m_Lock);
    // If the reader saw 3 records and a fourth has since arrived, 4 <= 3 fails and the flag stays
    // set.
    if (m_Records.size() <= count) m_Changed = 0;
}

}  // namespace veyra::imagetracking
