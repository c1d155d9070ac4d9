// Changes the current directory for the lifetime of the object: the run
// folder (vendor libraries present), the variant folder (one function
// missing) or an empty folder (no vendor library).
#pragma once

#include <filesystem>

class ScopedDirectory {
public:
    explicit ScopedDirectory(const std::filesystem::path& directory)
        : m_Previous(std::filesystem::current_path()) {
        std::filesystem::current_path(directory);
    }
    ~ScopedDirectory() { std::filesystem::current_path(m_Previous); }
    ScopedDirectory(const ScopedDirectory&) = delete;
    ScopedDirectory& operator=(const ScopedDirectory&) = delete;

private:
    std::filesystem::path m_Previous;
};

// A folder without any vendor library, made once per test run.
inline std::filesystem::path EmptyRunDirectory() {
    static const std::filesystem::path directory = [] {
        std::filesystem::path path = std::filesystem::temp_directory_path() / "veyra-empty-run";
        std::filesystem::create_directories(path);
        return path;
    }();
    return directory;
}
