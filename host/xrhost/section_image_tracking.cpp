// The image tracking section: a reference image database of the scenario's
// images (generated checkerboards) built through the exports, the native
// tracker created and handed the database, the device's targets placed and
// scripted (visible windows, status changes), and each frame's change set
// acquired and released as the scripting layer does, with every image's
// tracking state kept per frame.
#include <cstdio>
#include <cstring>

#include "sections.h"
#include "simdevice/image_tracking_control.h"
#include "terminal.h"
#include "veyrahost/boundary/image_tracking_records.h"

namespace {

using veyrahost::Guid128;
using veyrahost::ImageChanges;
using veyrahost::kImageLimited;
using veyrahost::kImageTracked;
using veyrahost::ReferenceImageRecord;
using veyrahost::TrackableId;
using veyrahost::TrackedImage;

// Edge of the generated images in pixels. It sizes the buffer in Checkerboard and is passed to
// ImageDatabase_AddImage as width and height, so the two must keep using the same constant.
constexpr uint32_t kSide = 64;
// Links a tracked image back to its scenario entry: RecordOf adds the index to this base and Note
// subtracts it. Image 2 has 0x50002 as the first half of its source GUID, and 0x50002 - 0x50000
// gives 2 again.
constexpr uint64_t kGuidBase = 0x50000;

// Per image and frame: what the change set said.
enum ImageState : uint8_t { kStateNone = 0, kStateLimited = 1, kStateTracked = 2 };

// Values other than the two named states read as "not tracked".
const char* StateWords(uint8_t state) {
    return state == kStateTracked ? "tracked" : state == kStateLimited ? "limited" : "not tracked";
}

// cell is the square's edge in pixels and must not be 0, as it is a divisor. The result has four
// bytes per pixel and no padding between rows: 64 * 64 * 4 = 16384 bytes.
std::vector<uint8_t> Checkerboard(uint32_t cell, uint8_t tint) {
    std::vector<uint8_t> pixels(kSide * kSide * 4);
    for (uint32_t y = 0; y < kSide; ++y) {
        for (uint32_t x = 0; x < kSide; ++x) {
            // The parity of the cell column plus the cell row picks the shade. With cell 8, pixel
            // (8, 0) gives 1 + 0 and is light, while (8, 8) gives 1 + 1 and is dark.
            const bool dark = ((x / cell) + (y / cell)) % 2 == 0;
            uint8_t* p = &pixels[(y * kSide + x) * 4];
            p[0] = dark ? 20 : 235;
            // Tint changes just the second channel of the dark squares, so images with the same
            // cell size can still differ.
            p[1] = dark ? tint : 235;
            p[2] = dark ? 20 : 235;
            p[3] = 255;
        }
    }
    return pixels;
}

ReferenceImageRecord RecordOf(const ImageScript& image, uint32_t index) {
    ReferenceImageRecord record{};
    // The index makes the GUIDs differ between images. Note depends on this source GUID coming
    // back unchanged in the change set; the texture GUID is not read back here.
    const Guid128 source{kGuidBase + index, 0x1};
    const Guid128 texture{0x70000 + index, 0x2};
    std::memcpy(record.sourceImageGuid, &source, sizeof source);
    std::memcpy(record.textureGuid, &texture, sizeof texture);
    record.size[0] = image.width;
    record.size[1] = image.height;
    return record;
}

// The device's status of an image in a frame: not tracked outside its
// visible windows, else its last status change (tracked before any).
uint32_t DeviceStatus(const ImageScript& image, uint32_t frame) {
    // An image without windows counts as visible throughout; otherwise one window containing the
    // frame is enough.
    bool visible = image.visible.empty();
    for (const FrameWindow& window : image.visible) visible = visible || window.Contains(frame);
    // Visibility is decided before the status keys, so a key cannot make an image tracked outside
    // its windows.
    if (!visible) return kImageStatusLost;
    uint32_t status = kImageStatusTracked;
    for (const StatusKey& key : image.status) {
        // The last matching key in list order wins, not the one with the highest frame, so keys
        // must be listed by rising frame. With keys at 10 and 50, frame 30 takes the key at 10 and
        // frame 5 keeps the default, tracked.
        if (key.frame <= frame) status = key.status;
    }
    return status;
}

class ImageTrackingSection : public Section {
public:
    explicit ImageTrackingSection(SessionContext& session)
        : m_AcquireSlot(session.Meter().AddExport("Veyra_ImageTracking_AcquireChanges")),
          m_ReleaseSlot(session.Meter().AddExport("Veyra_ImageTracking_ReleaseChanges")) {}

    const char* Name() const override { return "imagetracking"; }

    void Start(SessionContext& session) override {
        const PluginExports& e = session.Exports();
        // Checked together before anything is created, so an early return leaves nothing to free
        // and m_Running false. The setter for the number of moving images is not in the list; it
        // is optional and tested where it is called.
        if (!e.ImageTracking_Construct || !e.ImageDatabase_Construct || !e.ImageDatabase_AddImage ||
            !e.ImageTracking_SetDatabase || !e.ImageTracking_AcquireChanges ||
            !e.ImageTracking_ReleaseChanges || !e.ImageTracking_Destroy || !e.rco_release ||
            !e.ImageTracking_TryCreateNativeTracker) {
            session.Fail("imagetracking", "image tracking exports missing");
            return;
        }
        const auto& images = session.Scene().images;
        // A state per frame and image, in sessions that keep their series.
        const size_t kept = session.KeepsSeries() ? size_t{session.Frames()} + 2 : 0;
        m_States.assign(images.size(), std::vector<uint8_t>(kept, 0));
        m_Provider = e.ImageTracking_Construct();
        m_Database = e.ImageDatabase_Construct();
        // A failure here is reported but does not end the setup, and Print shows it as "NOT
        // created".
        m_TrackerCreated = e.ImageTracking_TryCreateNativeTracker(m_Provider) != 0;
        if (!m_TrackerCreated) session.Fail("imagetracking", "no native tracker created");
        for (uint32_t i = 0; i < images.size(); ++i) {
            const std::vector<uint8_t> pixels =
                Checkerboard(images[i].pattern, static_cast<uint8_t>(60 * (i % 4)));
            const ReferenceImageRecord record = RecordOf(images[i], i);
            const bool added =
                e.ImageDatabase_AddImage(m_Database, m_Provider, &record, pixels.data(), kSide,
                                         kSide, images[i].name.c_str()) != 0;
            // A refused image is recorded too, which keeps m_Added[i] in step with images[i] for
            // Print and Describe.
            m_Added.push_back(added);
            if (!added) session.Fail("imagetracking", "image " + images[i].name + " not added");
        }
        if (e.ImageTracking_TrySetMaximumNumberOfMovingImages) {
            e.ImageTracking_TrySetMaximumNumberOfMovingImages(m_Provider, 4);
        }
        // The database is handed over after the loop has offered it every image. m_Running is set
        // last, once the targets have their script as well.
        e.ImageTracking_SetDatabase(m_Provider, m_Database);
        ScriptTargets(session);
        m_Running = true;
    }

    void Frame(SessionContext& session, uint32_t frame, FrameRecord& record) override {
        if (!m_Running) return;
        const PluginExports& e = session.Exports();
        // Null pointers and zero counts make the loops below do nothing if the call leaves them
        // unwritten.
        TrackedImage* added = nullptr;
        TrackedImage* updated = nullptr;
        TrackableId* removed = nullptr;
        uint32_t addedCount = 0, updatedCount = 0, removedCount = 0, size = 0;
        ImageChanges* changes = session.Meter().Measure(m_AcquireSlot, [&] {
            return e.ImageTracking_AcquireChanges(m_Provider, &added, &addedCount, &updated,
                                                  &updatedCount, &removed, &removedCount, &size);
        });
        record.imagesAdded = static_cast<uint16_t>(addedCount);
        record.imagesUpdated = static_cast<uint16_t>(updatedCount);
        record.imagesRemoved = static_cast<uint16_t>(removedCount);
        // The states must be copied out before the change set is released below. Updated images
        // are noted after added ones, so an image in both lists keeps the updated state. Removed
        // images are just counted: the entry for this frame stays 0, which means not tracked, as
        // it does for an image the change set does not mention.
        for (uint32_t i = 0; i < addedCount && added; ++i) Note(frame, added[i]);
        for (uint32_t i = 0; i < updatedCount && updated; ++i) Note(frame, updated[i]);
        // A frame with updates alone makes no entry, so m_Changes lists the frames where the set
        // of images changed.
        if ((addedCount != 0 || removedCount != 0) && session.KeepsMore(m_Changes.size())) {
            m_Changes.push_back({frame, addedCount, updatedCount, removedCount});
        }
        session.Meter().Measure(m_ReleaseSlot, [&] { e.ImageTracking_ReleaseChanges(changes); });
    }

    void Finish(SessionContext& session) override {
        if (!m_Running) return;
        const PluginExports& e = session.Exports();
        // The provider lets go of the database before it is destroyed, and the database reference
        // is released after that. The trackers are counted last, since one still in use by the
        // provider would otherwise be counted as left over. The pointers are not cleared, so
        // Finish must run once.
        e.ImageTracking_SetDatabase(m_Provider, nullptr);
        e.ImageTracking_Destroy(m_Provider);
        e.rco_release(m_Database);
        m_TrackersLeft = sim_image_tracker_count();
        if (m_TrackersLeft != 0) session.Fail("imagetracking", "trackers left after Destroy");
    }

    void Print(const SessionContext& session) const override {
        PrintHeading("image tracking",
                     "each reference image's tracking state as the change lists report it; "
                     "tracked and limited images come with a pose, others do not");
        if (!m_Running) {
            std::printf("  image tracking did not run\n");
            return;
        }
        const auto& images = session.Scene().images;
        std::printf("  native tracker %s; %zu images in the database\n",
                    m_TrackerCreated ? "created" : "NOT created", images.size());
        for (size_t i = 0; i < images.size(); ++i) {
            std::printf("  %-12s %.2f x %.2f m%s:", images[i].name.c_str(), images[i].width,
                        images[i].height, m_Added[i] ? "" : " (not added)");
            // 0xFF is no image state, so the first frame is always printed. States 0, 0, 2, 2, 1
            // from frame 1 on give "not tracked from frame 1; tracked from frame 3; limited from
            // frame 5;".
            uint8_t previous = 0xFF;
            // A session without series kept no states.
            for (uint32_t frame = 1; frame < m_States[i].size() && frame <= session.Frames();
                 ++frame) {
                const uint8_t state = m_States[i][frame];
                if (state == previous) continue;
                std::printf(" %s from frame %u;", StateWords(state), frame);
                previous = state;
            }
            std::printf("\n");
        }
        std::printf("  frames whose change set added or removed images: %zu\n", m_Changes.size());
        std::printf("  trackers left on the device after Destroy: %u\n", m_TrackersLeft);
    }

    nlohmann::json Describe(const SessionContext& session) const override {
        nlohmann::json images = nlohmann::json::array();
        const auto& scripts = session.Scene().images;
        // Loops over m_States, not the scenario's images, so a section that did not start yields
        // an empty list.
        for (size_t i = 0; i < m_States.size(); ++i) {
            nlohmann::json states = nlohmann::json::array();
            // Starts at frame 0, unlike Print, so that an entry's position in the JSON array is
            // its frame number.
            for (uint32_t frame = 0; frame < m_States[i].size() && frame <= session.Frames();
                 ++frame) {
                states.push_back(m_States[i][frame]);
            }
            images.push_back({{"name", scripts[i].name},
                              {"added", i < m_Added.size() && m_Added[i]},
                              {"states", states}});
        }
        // The order of stateNames follows the values of ImageState, so a 2 in "states" means
        // "tracked". Both must change together.
        return {{"ran", m_Running},
                {"trackerCreated", m_TrackerCreated},
                {"stateNames", {"not tracked", "limited", "tracked"}},
                {"images", images},
                {"trackersLeft", m_TrackersLeft}};
    }

private:
    struct Change {
        uint32_t frame, added, updated, removed;
    };

    // Places the device's targets and writes their status script.
    void ScriptTargets(SessionContext& session) {
        const auto& images = session.Scene().images;
        for (const ImageScript& image : images) {
            const uint64_t target = sim_image_target_find(image.name.c_str());
            // A name the device does not know gives 0, and that image gets neither a path nor a
            // status.
            if (target == 0) continue;
            if (image.placed) {
                // Four rotation values come first, here no rotation, followed by the position. An
                // image that is not placed skips this but still gets its status script.
                float start[7] = {
                    0, 0, 0, 1, image.position[0], image.position[1], image.position[2]};
                sim_image_target_set_path(target, start, image.velocity.data());
            }
            // A value that is no status, so the status for frame 0 is written and later ones just
            // when they differ. An image lost until frame 9 and tracked from 10 on needs two
            // calls.
            uint32_t previous = 0xFFFFFFFFu;
            for (uint32_t frame = 0; frame <= session.Frames() + 1; ++frame) {
                // The status is looked up by the script's frame, while the time it takes effect
                // comes from the session's frame. The loop goes one frame past the last one.
                const uint32_t status = DeviceStatus(image, session.Scene().ScriptFrame(frame));
                if (status == previous) continue;
                sim_image_target_set_status(target, session.FrameNanoseconds(frame), status);
                previous = status;
            }
        }
    }

    void Note(uint32_t frame, const TrackedImage& image) {
        Guid128 source;
        std::memcpy(&source, image.sourceImageGuid, sizeof source);
        // The subtraction is unsigned, so a GUID below the base wraps to a huge number and the one
        // test below rejects it together with those that are too high.
        const uint64_t index = source.first - kGuidBase;
        if (index >= m_States.size() || frame >= m_States[index].size()) return;
        m_States[index][frame] = image.trackingState == kImageTracked   ? kStateTracked
                                 : image.trackingState == kImageLimited ? kStateLimited
                                                                        : kStateNone;
    }

    uint32_t m_AcquireSlot, m_ReleaseSlot;
    bool m_Running = false;
    bool m_TrackerCreated = false;
    // Both are owned by this section from Start to Finish, as raw pointers without a destructor to
    // free them.
    void* m_Provider = nullptr;
    void* m_Database = nullptr;
    std::vector<bool> m_Added;
    // Indexed by image first, then by frame.
    std::vector<std::vector<uint8_t>> m_States;
    std::vector<Change> m_Changes;
    uint32_t m_TrackersLeft = 0;
};

}  // namespace

std::unique_ptr<Section> MakeImageTrackingSection(SessionContext& session) {
    return std::make_unique<ImageTrackingSection>(session);
}
