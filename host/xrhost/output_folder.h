// The output folder of one run: created up front (so that a path that cannot
// be written is reported before the session runs), files written into it
// with the operating system's reason on failure, and the list of files
// written for the closing summary.
//
// Threads: the main thread only.
#pragma once

#include <string>
#include <vector>

class OutputFolder {
public:
    // Makes `directory` (and its parents) unless it exists; remembers it as
    // an absolute path. False with the reason in `error`.
    bool Create(const std::string& directory, std::string* error);

    const std::string& Path() const { return m_Path; }
    // The absolute path of a file in the folder.
    std::string FileName(const std::string& name) const;

    // Writes `bytes` into the named file, replacing it.
    bool WriteFile(const std::string& name, const std::string& bytes, std::string* error);
    // Notes a file written by other means (PNG, PLY) under its absolute path.
    void NoteWritten(const std::string& path) { m_Written.push_back(path); }
    // A failed write, for the exit code.
    void NoteFailure(const std::string& message) { m_Failures.push_back(message); }

    const std::vector<std::string>& Written() const { return m_Written; }
    const std::vector<std::string>& Failures() const { return m_Failures; }

private:
    std::string m_Path;
    std::vector<std::string> m_Written;
    std::vector<std::string> m_Failures;
};

// The operating system's reason for the last failed call, from errno.
std::string LastErrorText();
