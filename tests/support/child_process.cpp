#include "support/child_process.h"

#include <cstdio>
#include <sstream>

#if defined(_WIN32)
#define popen _popen
#define pclose _pclose
#else
#include <sys/wait.h>
#endif

#include "veyrahost/library.h"

namespace {

#if defined(_WIN32)
constexpr const char* kExecutableSuffix = ".exe";
constexpr char kSeparator = '\\';
int ExitCode(int status) { return status; }
#else
constexpr const char* kExecutableSuffix = "";
constexpr char kSeparator = '/';
int ExitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }
#endif

}  // namespace

ChildResult RunChild(const std::string& program, const std::vector<std::string>& arguments) {
    std::string command =
        veyrahost::ExecutableDirectory() + kSeparator + program + kExecutableSuffix;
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
