// How a trace writes calls and records and reads them back: floats that
// read back to the same bits, byte blocks, records with counted, pointed-at
// and compact fields, the first difference between two values, trace text
// that reads the same on every C library, and malformed trace files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "veyratrace/bytes.h"
#include "veyratrace/call_layout.h"
#include "veyratrace/difference.h"
#include "veyratrace/record_layout.h"
#include "veyratrace/trace_file.h"
#include "veyratrace/trace_text.h"

namespace {

using veyratrace::Json;
using veyratrace::Kind;

// Tokens as a trace core keeps them: one per value, numbered from 1.
class TestBooks : public veyratrace::Books {
public:
    // Each kind has its own book, so one record can hold both h1 and g1, and a value seen again
    // gets its old token. The size is read before the insert, hence the + 1. Any kind but Handle
    // takes the letter g.
    std::string Token(Kind kind, uint64_t value, veyratrace::Flow) override {
        auto& book = m_Tokens[static_cast<int>(kind)];
        auto found = book.find(value);
        if (found == book.end()) found = book.emplace(value, book.size() + 1).first;
        return std::string(1, kind == Kind::Handle ? 'h' : 'g') + std::to_string(found->second);
    }
    // Does not look the token up: it makes a number from the kind and the digits after the letter,
    // so h1 comes back as 1000 * (Handle + 1) + 1. A test can then tell a decoded value from the
    // one that was encoded. The hint of each call is kept, whatever the kind.
    uint64_t Value(Kind kind, std::string_view token,
                   const veyratrace::TextureHint& hint) override {
        m_Hints.push_back(hint);
        return 1000 * (static_cast<uint64_t>(kind) + 1) + std::stoul(std::string(token.substr(1)));
    }
    std::vector<veyratrace::TextureHint> m_Hints;

private:
    std::map<int, std::map<uint64_t, uint64_t>> m_Tokens;
};

struct Pair {
    uint64_t first;
    uint64_t second;
};

struct Target {
    uint32_t width;
    uint32_t height;
    uint64_t texture;
};

struct Block {
    uint32_t count;
    uint8_t unread4[4];  // not described: never written
    uint64_t handle;
    Pair id;
    float values[4];  // as many as count says
    Target depth;
    const float* points;  // 3 per count
    const char* name;
};

}  // namespace

VT_DECLARE_RECORD(Pair)
VT_DECLARE_RECORD(Target)
VT_DECLARE_RECORD(Block)
VT_DEFINE_COMPACT_RECORD(Pair, VT_FIELD(first), VT_FIELD(second))
VT_DEFINE_RECORD(Target, VT_FIELD(width), VT_FIELD(height), VT_FIELD(texture).As(Kind::Texture))
VT_DEFINE_RECORD(Block, VT_FIELD(count), VT_FIELD(handle).As(Kind::Handle), VT_FIELD(id),
                 VT_FIELD(values).CountedBy("count"), VT_FIELD(depth),
                 VT_POINTS_AT(points, "count", 3), VT_FIELD(name))

namespace {

std::string Encode(const Block& block, veyratrace::Books& books) {
    veyratrace::JsonWriter out;
    veyratrace::EncodeRecord(veyratrace::LayoutOf<Block>(), &block, out, books);
    return out.Take();
}

TEST(TraceCodec, FloatsReadBackToTheSameBits) {
    // Among these, 3.4028235e38 is the largest float, 1.17549435e-38 the smallest normal one and
    // 1e-45 the smallest denormal; 16777216 is 2^24, past which not every whole number fits a
    // float.
    const float values[] = {0.1f,   -0.0f,       1e-7f,       3.4028235e38f, 1.17549435e-38f,
                            1e-45f, 16777216.0f, 0.99999934f, -1.0040079f};
    for (const float value : values) {
        veyratrace::JsonWriter out;
        out.Float(value);
        const Json json = Json::parse(out.Text());
        float back = 0;
        veyratrace::Arena arena;
        TestBooks books;
        veyratrace::DecodeElements(Kind::F32, nullptr, json, &back, 1, false, books, arena, "");
        // Compares bits, because == would take 0.0 for -0.0.
        EXPECT_EQ(std::memcmp(&back, &value, sizeof value), 0) << out.Text();
    }
    for (const float special :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
          -std::numeric_limits<float>::infinity()}) {
        veyratrace::JsonWriter out;
        out.Float(special);
        float back = 0;
        veyratrace::Arena arena;
        TestBooks books;
        veyratrace::DecodeElements(Kind::F32, nullptr, Json::parse(out.Text()), &back, 1, false,
                                   books, arena, "");
        // NaN is unequal even to itself, so it is checked by isnan and its bits are not compared;
        // the infinities are compared by value.
        EXPECT_EQ(std::isnan(back), std::isnan(special)) << out.Text();
        if (!std::isnan(special)) {
            EXPECT_EQ(back, special) << out.Text();
        }
    }
}

TEST(TraceCodec, BytesRunLengthRoundTripAndMalformedTextIsRefused) {
    std::vector<uint8_t> bytes(70);
    // The first 40 bytes repeat 0, 1, 2, 3, which makes ten equal groups of four; from 40 on each
    // byte is its own index, so no group repeats.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = i < 40 ? uint8_t(i % 4) : uint8_t(i);
    // The sizes cover no bytes, a lone short group (1 and 3), one full group, a run followed by a
    // short group (39 is 9 * 4 + 3), and a run followed by differing groups and a short one (70).
    for (size_t size : {size_t{0}, size_t{1}, size_t{3}, size_t{4}, size_t{39}, size_t{70}}) {
        const std::string text = veyratrace::EncodeBytes(bytes.data(), size);
        std::vector<uint8_t> back;
        ASSERT_TRUE(veyratrace::DecodeBytes(text, &back, 1024)) << text;
        EXPECT_EQ(back, std::vector<uint8_t>(bytes.begin(), bytes.begin() + size)) << text;
    }
    EXPECT_EQ(veyratrace::EncodeBytes(bytes.data(), 40), "00010203*10");
    // In order: no hex digits, a run on a short group, a run of 1, a run of 0, a short group that
    // is not the last, more than four bytes without a space, a run without its count, a count far
    // too large, and an odd number of digits.
    const char* const malformed[] = {
        "zz",         "0102*2",    "00010203*1",           "00010203*0", "01 00010203",
        "0001020304", "00010203*", "00010203*99999999999", "0001020*3",
    };
    for (const char* text : malformed) {
        std::vector<uint8_t> back;
        EXPECT_FALSE(veyratrace::DecodeBytes(text, &back, 1024)) << text;
    }
    // Well formed, but 300 groups of 4 bytes make 1200, more than the 1024 allowed.
    std::vector<uint8_t> back;
    EXPECT_FALSE(veyratrace::DecodeBytes("00010203*300", &back, 1024)) << "over the limit";
}

TEST(TraceCodec, RecordsWriteWhatCrossesAndReadBack) {
    const float points[6] = {1, 2, 3, 4, 5, 6};
    Block block{};
    block.count = 2;
    std::memset(block.unread4, 0xAB, sizeof block.unread4);
    block.handle = 0x51;
    block.id = {7, 8};
    block.values[0] = 0.5f;
    block.values[1] = 1.5f;
    block.values[2] = 99;  // past the count: not written
    block.depth = {256, 160, 0x2A};
    block.points = points;
    block.name = "poster";
    TestBooks books;
    const std::string text = Encode(block, books);
    EXPECT_EQ(text,
              "{\"count\":2,\"handle\":\"h1\",\"id\":[7,8],\"values\":[0.5,1.5],\"depth\":"
              "{\"width\":256,\"height\":160,\"texture\":\"g1\"},\"points\":[1,2,3,4,5,6],"
              "\"name\":\"poster\"}");

    Block back{};
    veyratrace::Arena arena;
    veyratrace::DecodeRecord(veyratrace::LayoutOf<Block>(), Json::parse(text), &back, books, arena,
                             "");
    EXPECT_EQ(back.count, 2u);
    // The value the books give the token.
    EXPECT_EQ(back.handle, 1000 * (static_cast<uint64_t>(Kind::Handle) + 1) + 1);
    EXPECT_EQ(back.id.first, 7u);
    EXPECT_EQ(back.id.second, 8u);
    EXPECT_EQ(back.values[1], 1.5f);
    EXPECT_EQ(back.values[2], 0.0f);
    ASSERT_NE(back.points, nullptr);
    EXPECT_EQ(back.points[5], 6.0f);
    EXPECT_STREQ(back.name, "poster");
    // A texture is made in the size of the record around it, as depth by its place.
    ASSERT_FALSE(books.m_Hints.empty());
    // The last hint is the texture's: the handle also went through Value, but earlier, since depth
    // follows it in the layout.
    const veyratrace::TextureHint hint = books.m_Hints.back();
    EXPECT_EQ(hint.width, 256u);
    EXPECT_EQ(hint.height, 160u);
    EXPECT_TRUE(hint.depth);
}

TEST(TraceCodec, MalformedRecordsReadBackBoundedAndNeverPastTheirRoom) {
    struct Case {
        const char* name;
        const char* json;
        uint32_t count;
        bool points;
    };
    // The first count exceeds the four inline values, so the surplus must be dropped. The second
    // would ask for 12 billion floats on the strength of two numbers, so the pointer stays null.
    // In the fourth a count that is text reads as 0.
    const Case cases[] = {
        {"a count past what fits inline", R"({"count":9,"values":[1,2,3,4,5,6,7,8,9]})", 9, false},
        {"a huge count with few points", R"({"count":4000000000,"points":[1,2]})", 4000000000u,
         false},
        {"points that are no array", R"({"count":1,"points":7})", 1, false},
        {"wrong kinds of values", R"({"count":"two","handle":5,"id":{"first":1},"name":3})", 0,
         false},
        {"a count and fewer points", R"({"count":3,"points":[1]})", 3, true},
    };
    for (const Case& c : cases) {
        Block back{};
        TestBooks books;
        veyratrace::Arena arena;
        veyratrace::DecodeRecord(veyratrace::LayoutOf<Block>(), Json::parse(c.json), &back, books,
                                 arena, "");
        EXPECT_EQ(back.count, c.count) << c.name;
        EXPECT_EQ(back.points != nullptr, c.points) << c.name;
        if (c.points) {
            // Three points of 3 floats make room for 9, so index 8 is the last one; only the first
            // float was given and the rest read as zero.
            EXPECT_EQ(back.points[8], 0.0f) << c.name << ": the room is the count's";
        }
        // Only the first case has a count from 4 to 9, and its fourth number is 4; the others give
        // no values, so the element stays zero.
        EXPECT_EQ(back.values[3], c.count >= 4 && c.count < 10 ? 4.0f : 0.0f) << c.name;
    }
}

TEST(TraceCodec, CallsWriteInputsResultAndOutputsAndReplayTheirCaller) {
    using Function = int32_t (*)(uint64_t tracker, const Pair* id, const char* tag, Target* out,
                                 const void* pixels, uint32_t width, uint32_t height);
    veyratrace::CallLayout layout = veyratrace::MakeCallLayout<Function>(
        "Look", {"tracker", "id", "tag", "out", "pixels", "width", "height"},
        veyratrace::Side::Platform);
    // A const void* says nothing about what it points at, so its role, element kind and size are
    // filled in by hand.
    veyratrace::ParamLayout& pixels = layout.Param("pixels");
    pixels.role = veyratrace::Role::Bytes;
    pixels.kind = Kind::U8;
    // Positions in the parameter list: 5 is width and 6 is height. With the multiplier the size is
    // 2 * 1 * 4 = 8 bytes, the whole of image below.
    pixels.sizeFrom[0] = 5;
    pixels.sizeFrom[1] = 6;
    pixels.multiplier = 4;
    EXPECT_FALSE(layout.misdescribed);
    // A name the function lacks marks the layout instead of failing at once; the flag is cleared
    // again so the calls below start from an unmarked layout.
    layout.Param("no such parameter");
    EXPECT_TRUE(layout.misdescribed);
    layout.misdescribed = false;

    uint64_t tracker = 0x77;
    const Pair id{3, 4};
    const Pair* idArg = &id;
    const char* tag = "head";
    Target target{16, 8, 0x99};
    Target* out = &target;
    const uint8_t image[8] = {1, 1, 1, 1, 2, 2, 2, 2};
    const void* pixelArg = image;
    uint32_t width = 2, height = 1;
    // Each entry is the address of an argument, so a pointer argument is reached through two
    // levels.
    void* args[] = {&tracker, &idArg, &tag, &out, &pixelArg, &width, &height};
    TestBooks books;
    veyratrace::JsonWriter inputs, outputs, result;
    veyratrace::EncodeInputs(layout, args, inputs, books);
    veyratrace::EncodeOutputs(layout, args, outputs, books);
    const int32_t code = 0;
    veyratrace::EncodeResult(layout, &code, args, result, books);
    // The out pointer appears as "&": it was passed, but what it points at belongs to the outputs.
    // The two groups of pixel bytes differ, so no run is written.
    EXPECT_EQ(inputs.Text(), R"(["h1",[3,4],"head","&","01010101 02020202",2,1])");
    EXPECT_EQ(outputs.Text(), R"({"out":{"width":16,"height":8,"texture":"g1"}})");
    EXPECT_EQ(result.Text(), "0");

    // The caller's side, replayed: the same inputs from the line.
    std::vector<veyratrace::Slot> slots(layout.params.size());
    veyratrace::Arena arena;
    veyratrace::DecodeInputs(layout, Json::parse(inputs.Text()), slots.data(), books, arena);
    EXPECT_EQ(veyratrace::FromSlot<uint32_t>(slots[5]), 2u);
    const auto* replayedId = veyratrace::FromSlot<const Pair*>(slots[1]);
    ASSERT_NE(replayedId, nullptr);
    EXPECT_EQ(replayedId->second, 4u);
    EXPECT_STREQ(veyratrace::FromSlot<const char*>(slots[2]), "head");
    const auto* replayedPixels = veyratrace::FromSlot<const uint8_t*>(slots[4]);
    ASSERT_NE(replayedPixels, nullptr);
    EXPECT_EQ(std::memcmp(replayedPixels, image, sizeof image), 0);
    auto* replayedOut = veyratrace::FromSlot<Target*>(slots[3]);
    ASSERT_NE(replayedOut, nullptr);
    EXPECT_EQ(replayedOut->width, 0u) << "an output starts zeroed";

    // The callee's side, replayed: the recorded outputs through the caller's pointer.
    Target written{};
    Target* writtenArg = &written;
    void* calleeArgs[] = {&tracker, &idArg, &tag, &writtenArg, &pixelArg, &width, &height};
    veyratrace::DecodeOutputs(layout, Json::parse(outputs.Text()), calleeArgs, books, arena);
    EXPECT_EQ(written.width, 16u);
    EXPECT_EQ(written.height, 8u);
}

TEST(TraceCodec, TheFirstDifferenceNamesItsField) {
    struct Case {
        const char* expected;
        const char* got;
        const char* path;  // null: alike
    };
    // 1 and 1.0 count as alike. A shorter array differs at the first index it lacks, and a field
    // found on one side only is named whichever side has it. 18446744073709551615 and -1 share the
    // same 64 bits yet must differ.
    const Case cases[] = {
        {R"({"a":1,"b":[1,2]})", R"({"a":1.0,"b":[1,2]})", nullptr},
        {R"({"a":{"b":[0,0.5]}})", R"({"a":{"b":[0,0.25]}})", "x.a.b[1]"},
        {R"([1,2,3])", R"([1,2])", "x[2]"},
        {R"({"a":1})", R"({"a":1,"b":2})", "x.b"},
        {R"({"a":1,"b":2})", R"({"b":2})", "x.a"},
        {R"("h1")", R"("h2")", "x"},
        {R"(18446744073709551615)", R"(-1)", "x"},
        {R"(null)", R"("&")", "x"},
    };
    for (const Case& c : cases) {
        veyratrace::Difference difference;
        const bool differs = veyratrace::FindDifference(Json::parse(c.expected), Json::parse(c.got),
                                                        "x", &difference);
        EXPECT_EQ(differs, c.path != nullptr) << c.expected << " / " << c.got;
        if (differs && c.path != nullptr) {
            EXPECT_EQ(difference.path, c.path) << c.expected;
        }
    }
}

std::string Portable(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = veyratrace::PortableTraceText(format, args);
    va_end(args);
    return text;
}

TEST(TraceCodec, TraceTextReadsTheSameOnEveryCLibrary) {
    int anything = 0;
    EXPECT_EQ(Portable("[ML] symbol \"%s\" (%p)\n", "MLInputCreate", static_cast<void*>(&anything)),
              "[ML] symbol \"MLInputCreate\" (<address>)\n");
    // A long shows its low 32 bits, as where long is 32 bits wide.
    const auto wide = static_cast<unsigned long>(0x494d4754415247ull);
    // The low 32 bits of 0x494d4754415247 are 54415247, and the 5 follows directly to give
    // 544152475.
    EXPECT_EQ(Portable("{ %lx%lx }", wide, static_cast<unsigned long>(5)), "{ 544152475 }");
    EXPECT_EQ(Portable("%ld|%lu", static_cast<long>(-2), static_cast<unsigned long>(7)), "-2|7");
    EXPECT_EQ(Portable("%5.2f %-4d|%x %llu %%", 1.0, 3, 255u, 1ull << 40),
              " 1.00 3   |ff 1099511627776 %");
    // The star takes its width, 4, from the arguments, which shifts the rest by one; 300 as an
    // unsigned char is 300 - 256 = 44.
    EXPECT_EQ(Portable("%*d|%.3s|%hhu|%c", 4, 7, "abcdef", 300, 'z'), "   7|abc|44|z");
    // Passing null for %s is undefined in C, so the text has to come from the formatter, not the C
    // library.
    EXPECT_EQ(Portable("%s", static_cast<const char*>(nullptr)), "(null)");
}

TEST(TraceCodec, MalformedTraceFilesAreRefusedWithTheirLine) {
    const std::string header = R"({"veyra-trace":1,"scenario":"s"})";
    struct Case {
        std::string text;
        const char* line;
    };
    // An empty text has no line to blame and reports 0. The other cases fail on a header that is
    // not JSON or has another version number, then on an entry that is no object, a negative
    // frame, a name that is no string, and an entry of no known form.
    const Case cases[] = {
        {"", ":0:"},
        {"not json\n", ":1:"},
        {R"({"veyra-trace":2})"
         "\n",
         ":1:"},
        {header + "\n[1,2]\n", ":2:"},
        {header + "\n{\"frame\":-1}\n", ":2:"},
        {header + "\n{\"p\":5}\n", ":2:"},
        {header + "\n{\"frame\":1}\n{\"what\":\"x\"}\n", ":3:"},
    };
    for (const Case& c : cases) {
        veyratrace::TraceFile trace;
        std::string error;
        EXPECT_FALSE(veyratrace::ParseTrace(c.text, "t.trace", &trace, &error)) << c.text;
        EXPECT_NE(error.find(std::string("t.trace") + c.line), std::string::npos) << error;
    }
    veyratrace::TraceFile trace;
    std::string error;
    ASSERT_TRUE(veyratrace::ParseTrace(header + "\n{\"h\":\"Trace\",\"a\":[0,\"x\"]}\n{\"frame\":2}"
                                                "\n{\"p\":\"MLInputCreate\",\"t\":\"device\"}\n",
                                       "t.trace", &trace, &error))
        << error;
    ASSERT_EQ(trace.lines.size(), 3u);
    // No frame entry has come yet, so the frame is 0, and a line without "t" belongs to main.
    EXPECT_EQ(trace.lines[0].frame, 0u);
    EXPECT_EQ(trace.lines[0].thread, "main");
    EXPECT_EQ(trace.lines[2].frame, 2u);
    EXPECT_EQ(trace.lines[2].thread, "device");
    EXPECT_EQ(trace.lines[2].number, 4u);
}

}  // namespace
