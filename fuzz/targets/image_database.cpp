// Image database records and pixel sizes: the database exports as the
// scripting layer calls them, with records, pixel arrays, widths, heights,
// names, indices and null pointers from the input, and the vendor's answers
// to each registration from the input too. Each database is checked against a
// model: an addition that succeeded appends its record, one that failed
// changes nothing, and every record reads back byte for byte.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_host.h"
#include "fuzz_input.h"
#include "fuzz_platform.h"
#include "fuzz_run.h"
#include "image_session.h"
#include "imagetracking/image_tracking_exports.h"
#include "perception/perception_exports.h"

namespace {

// Runs a sequence of operations, chosen by input bytes, on two databases that share one tracking
// provider. Each handle is paired with a vector of the records expected behind it, and only a
// successful Add extends that vector. The count and record checks compare the exports with it,
// while retain and release calls leave the reference count as they found it. Both handles stay
// held until the provider has been destroyed.
struct Database {
    void* handle;
    std::vector<ReferenceImageRecord> records;
};

void Add(Database& database, void* provider) {
    const bool nullDatabase = Input().OneIn(16);
    const bool nullProvider = Input().OneIn(16);
    const bool nullRecord = Input().OneIn(16);
    // Drawn even when a null will be passed, so the null choices don't shift how later input bytes
    // are used.
    const ReferenceImageRecord record = fuzzsession::ImageRecord();
    const uint8_t added =
        fuzzsession::AddImage(nullDatabase ? nullptr : database.handle,
                              nullProvider ? nullptr : provider, nullRecord ? nullptr : &record);
    FUZZ_CHECK(added <= 1, "AddImage returned %u", added);
    if (nullDatabase || nullProvider || nullRecord) {
        FUZZ_CHECK(added == 0, "AddImage with a null argument succeeded");
        return;
    }
    // A 0 with three valid arguments is no failure, as the vendor may refuse; the model then stays
    // as it was.
    if (added == 1) database.records.push_back(record);
}

void CheckCount(const Database& database) {
    const uint32_t count = Veyra_ImageDatabase_GetReferenceImageCount(database.handle);
    FUZZ_CHECK(count == database.records.size(), "database counts %u records, %zu were added",
               count, database.records.size());
}

void CheckRecord(const Database& database) {
    const uint8_t choice = Input().Integral<uint8_t>();
    // The + 2 lets the index run up to two places past the last record and keeps the divisor above
    // zero for an empty database. With 3 records, choice 9 gives 9 % 5 = 4, which is out of range.
    // Choices from 0xF0 up take any 32-bit index.
    const uint32_t index =
        choice < 0xF0 ? choice % (database.records.size() + 2) : Input().Integral<uint32_t>();
    const ReferenceImageRecord read =
        Veyra_ImageDatabase_GetReferenceImageAt(database.handle, index);
    // Stays all zero for an index out of range, which is what the export must return there.
    ReferenceImageRecord expected{};
    if (index < database.records.size()) expected = database.records[index];
    FUZZ_CHECK(std::memcmp(&read, &expected, sizeof read) == 0,
               "record %u of %zu reads back changed", index, database.records.size());
}

void RetainAndRelease(const Database& database) {
    const int64_t count = Veyra_rco_retain_count(database.handle);
    FUZZ_CHECK(count >= 1, "database holds %lld references", static_cast<long long>(count));
    // Both calls return the count after their change, so the pair must end where it began.
    FUZZ_CHECK(Veyra_rco_retain(database.handle) == count + 1, "retain");
    FUZZ_CHECK(Veyra_rco_release(database.handle) == count, "release");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzRun run(data, size);
    void* provider = Veyra_ImageTracking_Construct();
    if (!Input().OneIn(8)) Veyra_ImageTracking_TryCreateNativeTracker(provider);
    Database databases[2] = {{Veyra_ImageDatabase_Construct(), {}},
                             {Veyra_ImageDatabase_Construct(), {}}};
    FUZZ_CHECK(
        provider != nullptr && databases[0].handle != nullptr && databases[1].handle != nullptr,
        "construction failed");
    run.Steps(48, [&] {
        const uint8_t choice = Input().Integral<uint8_t>();
        // One byte picks both: 13 gives database 13 / 8 % 2 = 1 and operation 13 % 8 = 5, a record
        // check. Remainders 0 to 3 all add, so half of the byte values grow a database.
        Database& database = databases[choice / 8 % 2];
        switch (choice % 8) {
            case 4: CheckCount(database); break;
            case 5: CheckRecord(database); break;
            case 6:
                Veyra_ImageTracking_SetDatabase(provider,
                                                Input().OneIn(4) ? nullptr : database.handle);
                break;
            case 7: RetainAndRelease(database); break;
            default: Add(database, provider); break;
        }
    });
    FUZZ_CHECK(Veyra_ImageDatabase_GetReferenceImageCount(nullptr) == 0, "count of null");
    for (const Database& database : databases) CheckCount(database);
    Veyra_ImageTracking_Destroy(provider);
    // Gives up the reference held since construction; the provider goes first because a database
    // may still be set on it.
    for (const Database& database : databases) Veyra_rco_release(database.handle);
    return 0;
}
