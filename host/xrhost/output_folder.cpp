/*
 * Makes the run's output folder and writes whole files into it. `Create` comes first, since it
 * sets the absolute path that `FileName` and `WriteFile` build on. `WriteFile` lists a file as
 * written only once it has closed without error, and leaves it to the caller to note a failure.
 */
#include "output_folder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

std::string LastErrorText() { return std::strerror(errno); }

bool OutputFolder::Create(const std::string& directory, std::string* error) {
    namespace fs = std::filesystem;
    std::error_code failure;
    const fs::path path = fs::absolute(directory, failure);
    if (failure) {
        *error = "output folder " + directory + ": " + failure.message();
        return false;
    }
    if (fs::exists(path, failure) && !fs::is_directory(path, failure)) {
        *error = "output folder " + path.string() + " is a file, not a folder";
        return false;
    }
    fs::create_directories(path, failure);
    if (failure) {
        *error = "cannot create output folder " + path.string() + ": " + failure.message();
        return false;
    }
    // Normalizing keeps a trailing separator, so "/tmp/out/" loses it here and becomes "/tmp/out";
    // the size test keeps a bare "/" whole.
    m_Path = path.lexically_normal().string();
    if (m_Path.size() > 1 && (m_Path.back() == '/' || m_Path.back() == '\\')) m_Path.pop_back();
    return true;
}

std::string OutputFolder::FileName(const std::string& name) const {
    return (std::filesystem::path(m_Path) / name).string();
}

bool OutputFolder::WriteFile(const std::string& name, const std::string& bytes,
                             std::string* error) {
    const std::string path = FileName(name);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        *error = "cannot write " + path + ": " + LastErrorText();
        return false;
    }
    const bool complete = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The reason is taken before `fclose`, which can overwrite errno. Buffered bytes may fail to
    // reach the disk only at the close, so that result counts too.
    const std::string writeError = complete ? std::string() : LastErrorText();
    const bool closed = std::fclose(file) == 0;
    if (!complete || !closed) {
        *error = "cannot finish " + path + ": " + (complete ? LastErrorText() : writeError);
        return false;
    }
    m_Written.push_back(path);
    return true;
}
