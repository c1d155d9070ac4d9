// Changes the current directory for the lifetime of the object, for a test
// that must run from a folder other than its environment's.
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
