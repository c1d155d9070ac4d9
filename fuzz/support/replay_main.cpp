// The replay driver of the normal build: runs the target's entry over every
// file of the folders named on the command line, one test per folder, as a
// libFuzzer program runs the files it is given. A crash ends the program
// after the name of the file that caused it was printed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<std::filesystem::path> Inputs(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().filename().string()[0] != '.') {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

class ReplayTest : public ::testing::Test {
public:
    explicit ReplayTest(std::vector<std::filesystem::path> files) : m_Files(std::move(files)) {}

    void TestBody() override {
        for (const auto& file : m_Files) {
            std::printf("replaying %s\n", file.string().c_str());
            std::fflush(stdout);
            std::ifstream in(file, std::ios::binary);
            const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        }
    }

private:
    std::vector<std::filesystem::path> m_Files;
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path folder(argv[i]);
        if (!std::filesystem::is_directory(folder)) continue;
        std::vector<std::filesystem::path> files = Inputs(folder);
        if (files.empty()) continue;
        // regressions/mesh_results: the test mesh_results.regressions.
        const std::string target = folder.filename().string();
        const std::string kind = folder.parent_path().filename().string();
        ::testing::RegisterTest(target.c_str(), kind.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                                [files]() -> ::testing::Test* { return new ReplayTest(files); });
    }
    return RUN_ALL_TESTS();
}
