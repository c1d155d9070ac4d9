#include "support/child_process.h"

#include <cstdio>
#include <sstream>

#if defined(_WIN32)
#include <windows.h>
#define popen _popen
#define pclose _pclose
#else
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#endif

namespace {

#if defined(_WIN32)
constexpr const char* kExecutableSuffix = ".exe";
int ExitCode(int status) { return status; }
std::string ExecutablePath() {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    return length == 0 || length >= sizeof path ? std::string{} : std::string(path, length);
}
#else
constexpr const char* kExecutableSuffix = "";
int ExitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }
std::string ExecutablePath() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length <= 0 ? std::string{} : std::string(path, static_cast<size_t>(length));
}
#endif

ChildResult Run(const std::string& path, const std::vector<std::string>& arguments) {
    std::string command = path;
    for (const std::string& argument : arguments) command += " " + argument;
    command += " 2>&1";
    ChildResult result;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    size_t read;
    while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.output.append(buffer, read);
    result.status = ExitCode(pclose(pipe));
    return result;
}

}  // namespace

ChildResult RunChild(const std::string& program, const std::vector<std::string>& arguments) {
    const std::string self = ExecutablePath();
    const size_t separator = self.find_last_of("\\/");
    const std::string folder = separator == std::string::npos ? "." : self.substr(0, separator + 1);
    return Run(folder + program + kExecutableSuffix, arguments);
}

ChildResult RunSelf(const std::vector<std::string>& arguments) {
    return Run(ExecutablePath(), arguments);
}

std::string SanitizerReport(const std::string& output) {
    static const char* const kMarks[] = {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer",
                                         "WARNING: ThreadSanitizer", "runtime error:"};
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        for (const char* mark : kMarks) {
            if (line.find(mark) != std::string::npos) return line;
        }
    }
    return {};
}
