/*
 * Runs xrhost as a child process and gathers what it leaves behind for the reliability tests.
 * RunXrHost builds the command line, Spawn sends the child's output to a log and waits for it to
 * end, and only then are the log and session.json read into an XrHostRun. The tests spread such
 * runs over threads with RunParallel, read figures out of the session with Series, and place their
 * files with the folder helpers.
 */
#include "xrhost_run.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Handed to posix_spawn so that the child gets this process's environment, LP_NUM_THREADS
// included.
extern char** environ;
#endif

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

#if !defined(_WIN32)
// The sessions' GL runs on Mesa's software rasteriser; without threads of its
// own (unless the environment says otherwise) a session runs several times
// faster, and sanitizers do not meet the rasteriser's threads. Set before
// any child starts.
const bool g_RasteriserThreadsOff = [] { return setenv("LP_NUM_THREADS", "0", 0) == 0; }();
#endif

// A file that cannot be opened reads as empty text, which RunXrHost relies on when the child left
// no session.json.
std::string ReadText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string FirstSanitizerLine(const std::string& output) {
    static const char* const kMarks[] = {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer",
                                         "WARNING: ThreadSanitizer",
                                         "runtime error:", "ERROR: UndefinedBehaviorSanitizer"};
    // npos is the largest size_t, so std::min keeps the earliest mark found, and npos survives
    // only when no mark occurs.
    size_t first = std::string::npos;
    for (const char* mark : kMarks) first = std::min(first, output.find(mark));
    if (first == std::string::npos) return {};
    // A mark such as "runtime error:" can stand in mid-line, so step back to the start of its
    // line. If no newline follows, the length is huge and substr stops at the end of the text.
    const size_t start = output.rfind('\n', first);
    const size_t begin = start == std::string::npos ? 0 : start + 1;
    return output.substr(begin, output.find('\n', first) - begin);
}

// xrhost beside this executable.
std::string XrHostPath() {
#if defined(_WIN32)
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    return (fs::path(path).parent_path() / "xrhost.exe").string();
#else
    return XRHOST_PATH;
#endif
}

// Runs the program with its standard output and error in `log`, and notes
// its exit code or the signal (on Windows the exception) that ended it.
void Spawn(std::vector<std::string> argv, const std::string& log, XrHostRun* run) {
#if defined(_WIN32)
    std::string command;
    for (const std::string& argument : argv) command += "\"" + argument + "\" ";
    // The log handle must be inheritable, and CreateProcessA must be told to inherit handles, or
    // the child could not write to it.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE file = CreateFileA(log.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = startup.hStdError = file;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process)) {
        CloseHandle(file);
        run->output = "cannot start " + argv[0];
        return;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    CloseHandle(file);
    // An access violation, 0xC0000005, gives signal 5 and leaves exitCode at -1, so Crashed()
    // holds.
    if (code >= 0xC0000000u) {
        run->signal = static_cast<int>(code & 0xFFFF);  // an NTSTATUS exception code
    } else {
        run->exitCode = static_cast<int>(code);
    }
#else
    // These point into argv's own strings, which must outlive the posix_spawn call; the list has
    // to end with a null pointer.
    std::vector<char*> pointers;
    for (std::string& argument : argv) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // File actions run in order: descriptor 1 is already the log here, so standard error shares
    // its file offset and neither stream overwrites the other.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, pointers[0], &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        run->output = "cannot start " + argv[0];
        return;
    }
    int status = 0;
    // A signal caught by this process can interrupt the wait, so try again.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    if (WIFEXITED(status)) run->exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run->signal = WTERMSIG(status);
#endif
}

}  // namespace

XrHostRun RunXrHost(const std::string& outDir, const std::vector<std::string>& arguments) {
    XrHostRun run;
    fs::create_directories(outDir);
    const std::string log = (fs::path(outDir) / "xrhost.log").string();
    std::vector<std::string> argv = {XrHostPath(), "--out", outDir, "--quiet", "--no-progress"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    Spawn(argv, log, &run);
    // Spawn fills output only when the child could not start. exitCode is then still -1, so the
    // run counts as crashed.
    if (!run.output.empty()) return run;
    run.output = ReadText(log);
    run.sanitizerReport = FirstSanitizerLine(run.output);
    const std::string json = ReadText((fs::path(outDir) / "session.json").string());
    // With exceptions off, missing or broken JSON comes back as a discarded value, turned into
    // null below so that is_object() is false.
    run.session = nlohmann::json::parse(json, nullptr, false);
    if (run.session.is_discarded()) run.session = nullptr;
    return run;
}

// Workers claim indexes from a shared counter, so a slow job holds up only its own thread. With
// count 3 and two workers, 0, 1 and 2 are handed out once each, then 3 and 4 end the loops. Jobs
// run at the same time, so each should write only to its own slot, and an exception escaping one
// ends the program.
void RunParallel(size_t count, unsigned workers, const std::function<void(size_t)>& job) {
    std::atomic<size_t> next{0};
    std::vector<std::thread> threads;
    for (unsigned w = 0; w < workers; ++w) {
        threads.emplace_back([&] {
            for (size_t i = next++; i < count; i = next++) job(i);
        });
    }
    // The threads use next, count and job by reference, so they must finish before this returns.
    for (std::thread& thread : threads) thread.join();
}

unsigned SweepWorkers() {
    const char* jobs = std::getenv("VEYRA_JOBS");
    const int wanted = jobs != nullptr ? std::atoi(jobs) : 0;
    if (wanted > 0) return static_cast<unsigned>(wanted);
    // hardware_concurrency may return 0, and 1 / 2 is 0 too, hence the floor of one worker; 8
    // gives 4.
    return std::max(1u, std::thread::hardware_concurrency() / 2);
}

// Dots in the name step into nested objects: "a.b" reads frames["a"]["b"]. A missing last part
// gives an empty result, but the parts before it must exist. The entries 3, null, [7, 8], true
// become 3, -1, 2, 1.
std::vector<double> Series(const nlohmann::json& session, const std::string& name) {
    std::vector<double> values;
    if (!session.is_object() || !session.contains("frames")) return values;
    const nlohmann::json* series = &session["frames"];
    std::string rest = name;
    for (size_t dot = rest.find('.'); dot != std::string::npos; dot = rest.find('.')) {
        series = &(*series)[rest.substr(0, dot)];
        rest = rest.substr(dot + 1);
    }
    if (!series->contains(rest)) return values;
    for (const nlohmann::json& value : (*series)[rest]) {
        if (value.is_null()) {
            values.push_back(-1);
        } else if (value.is_array()) {
            values.push_back(double(value.size()));
        } else if (value.is_boolean()) {
            values.push_back(value.get<bool>() ? 1 : 0);
        } else {
            values.push_back(value.get<double>());
        }
    }
    return values;
}

std::string ResultsFolder() {
    const char* folder = std::getenv("VEYRA_TEST_RESULTS");
    // A variable set to empty text counts as unset.
    const std::string path = folder != nullptr && *folder != 0 ? folder : VEYRA_TEST_RESULTS_DIR;
    fs::create_directories(path);
    return path;
}

std::string ScratchFolder(const std::string& name) {
    const fs::path folder = fs::path(VEYRA_SCRATCH_DIR) / name;
    std::error_code ignored;
    // Emptying the folder keeps an earlier run's session.json from being taken for the new one.
    // The error code stops a failed removal from throwing.
    fs::remove_all(folder, ignored);
    fs::create_directories(folder);
    return folder.string();
}

void WriteText(const std::string& path, const std::string& text) {
    // Replaces an existing file; binary mode keeps line ends as given on Windows.
    std::ofstream file(path, std::ios::binary);
    file << text;
}
