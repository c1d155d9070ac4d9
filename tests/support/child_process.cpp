/*
 * Starts a program, gathers its output and exit code, and searches such output for sanitizer
 * messages. RunChild and RunSelf both derive a path from the running executable and pass it to
 * Run, which has one body for Windows and one for POSIX systems. Either body reads the child's
 * merged output to the end before it collects the exit code. A ChildResult starts with status -1,
 * which stays in place when the child cannot be launched.
 */
#include "support/child_process.h"

#include <cstdio>
#include <sstream>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#endif

namespace {

#if defined(_WIN32)
constexpr const char* kExecutableSuffix = ".exe";
std::string ExecutablePath() {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    // On truncation GetModuleFileNameA returns the full buffer size, so a length that reaches it
    // counts as failure and gives an empty path.
    return length == 0 || length >= sizeof path ? std::string{} : std::string(path, length);
}
#else
constexpr const char* kExecutableSuffix = "";
// A child ended by a signal has no exit code, and a failed pclose gives none either; both become
// -1.
int ExitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }
std::string ExecutablePath() {
    char path[PATH_MAX];
    // readlink writes no terminating null, so the string is built from the returned length.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length <= 0 ? std::string{} : std::string(path, static_cast<size_t>(length));
}
#endif

#if defined(_WIN32)
// Started directly rather than through popen: popen goes through the command
// interpreter, which under Wine now and then fails to find a program that is
// there (exit code 9009).
ChildResult Run(const std::string& path, const std::vector<std::string>& arguments) {
    ChildResult result;
    // The quotes keep a path with spaces together as the program name.
    std::string command = "\"" + path + "\"";
    for (const std::string& argument : arguments) command += " " + argument;
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherited, 0)) return result;
    // The security attributes made both ends inheritable; the child needs only the write end.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &startup, &process);
    // The child holds its own copy of the write end; the pipe ends when it exits.
    CloseHandle(writeEnd);
    if (!started) {
        CloseHandle(readEnd);
        return result;
    }
    char buffer[4096];
    DWORD read = 0;
    // Drained before the wait below: a child that fills the pipe blocks until someone reads, so
    // waiting first could hang both processes. ReadFile fails once the last write end is closed,
    // which ends the loop.
    while (ReadFile(readEnd, buffer, sizeof buffer, &read, nullptr) && read > 0)
        result.output.append(buffer, read);
    CloseHandle(readEnd);
    // Line ends as text-mode reading gives them, the same on both systems.
    std::string text;
    for (size_t i = 0; i < result.output.size(); ++i) {
        // Drops a carriage return only in front of a newline: "a\r\nb" becomes "a\nb", while a
        // lone one stays. Working on the whole output also catches a pair split between two reads.
        if (result.output[i] != '\r' || i + 1 >= result.output.size() ||
            result.output[i + 1] != '\n')
            text += result.output[i];
    }
    result.output = std::move(text);
    // The pipe can close slightly before the process ends, and until then GetExitCodeProcess would
    // report it as still active.
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    if (GetExitCodeProcess(process.hProcess, &code)) result.status = static_cast<int>(code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return result;
}
#else
ChildResult Run(const std::string& path, const std::vector<std::string>& arguments) {
    std::string command = path;
    for (const std::string& argument : arguments) command += " " + argument;
    command += " 2>&1";
    ChildResult result;
    std::FILE* pipe = popen(command.c_str(), "r");
    // Null means that no shell could be started. A missing program shows up instead as the shell's
    // own exit code, with its message in the output.
    if (pipe == nullptr) return result;
    char buffer[4096];
    size_t read;
    while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.output.append(buffer, read);
    result.status = ExitCode(pclose(pipe));
    return result;
}
#endif

}  // namespace

ChildResult RunChild(const std::string& program, const std::vector<std::string>& arguments) {
    const std::string self = ExecutablePath();
    const size_t separator = self.find_last_of("\\/");
    // The separator stays in the folder, so "/opt/t/run" gives "/opt/t/" and the program name can
    // be appended directly.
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
        // Marks are tried line by line, so the earliest matching line wins, whatever the order of
        // kMarks.
        for (const char* mark : kMarks) {
            if (line.find(mark) != std::string::npos) return line;
        }
    }
    return {};
}
