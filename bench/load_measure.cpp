/*
 * Measures what the load benchmark needs besides time. peakMemoryOfChild forks, runs the load in
 * the child and sends the growth of resident memory back through a pipe as one int64, with -1
 * meaning failure; the parent reads it, reaps the child and turns any failure into an empty
 * result. Growth is VmHWM minus VmRSS from /proc/self/status when that exists, otherwise from
 * getrusage's peak. timeEzdxfLoads runs the Python script through the shell, with every argument
 * single-quoted, and parses its tab-separated output.
 */
#include "bench/load_measure.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace torvane::bench {
namespace {

// A "Vm...:  1234 kB" field of /proc/self/status in bytes; -1 when absent.
std::int64_t statusBytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.compare(0, prefix.size(), prefix) == 0) {
            // std::stoll skips the spaces after the colon and stops at " kB", so "VmRSS:   1234
            // kB" gives 1234 * 1024 = 1263616.
            return std::stoll(line.substr(prefix.size())) * 1024;
        }
    }
    return -1;
}

// Maximum resident set of this process in bytes (ru_maxrss is in KiB on Linux).
std::int64_t maxRss()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<std::int64_t>(usage.ru_maxrss) * 1024;
}

std::string shellQuote(const std::string& text)
{
    std::string out = "'";
    for (char c : text) {
        // A single quote becomes '\'' (end the quoted run, add an escaped quote, reopen), so it's
        // becomes 'it'\''s'.
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

} // namespace

std::optional<std::int64_t> peakMemoryOfChild(const std::function<void()>& load)
{
    int fds[2];
    if (pipe(fds) != 0) {
        return std::nullopt;
    }
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return std::nullopt;
    }
    if (pid == 0) {
        close(fds[0]);
#if defined(__GLIBC__)
        // Hand the heap's free pages back, so that the load cannot reuse memory that is still
        // resident from before and hide its growth.
        malloc_trim(0);
#endif
        // Start the peak afresh where the kernel allows it (writing 5 to clear_refs resets it).
        if (std::FILE* clear = std::fopen("/proc/self/clear_refs", "w")) {
            std::fputs("5", clear);
            std::fclose(clear);
        }
        std::int64_t start = statusBytes("VmRSS");
        const bool proc = start >= 0;
        if (!proc) {
            // Without /proc the start is the peak so far, so the growth counts only how far the
            // load pushed that peak higher.
            start = maxRss();
        }
        std::int64_t grown = -1;
        try {
            load();
            const std::int64_t peak = proc ? statusBytes("VmHWM") : maxRss();
            grown = peak - start;
        } catch (...) {
            grown = -1;
        }
        const auto written = write(fds[1], &grown, sizeof grown);
        // _exit skips atexit handlers and stdio buffers copied from the parent; a short write
        // gives exit status 1.
        _exit(written == sizeof grown ? 0 : 1);
    }
    // Closing the parent's write end lets read return 0 instead of blocking when the child dies
    // without writing.
    close(fds[1]);
    std::int64_t grown = -1;
    const auto got = read(fds[0], &grown, sizeof grown);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A throwing load, or a missing VmHWM (which makes the growth negative), ends up here as
    // empty.
    if (got != sizeof grown || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || grown < 0) {
        return std::nullopt;
    }
    return grown;
}

bool ezdxfAvailable(const std::string& python)
{
    const std::string command = shellQuote(python) + " -c 'import ezdxf' >/dev/null 2>&1";
    // The shell exits 0 only when the import succeeded.
    return std::system(command.c_str()) == 0;
}

std::vector<EzdxfLoad> timeEzdxfLoads(const std::string& python, const std::filesystem::path& script,
                                      const std::vector<std::filesystem::path>& files, int runs, double budgetSeconds)
{
    std::string command = shellQuote(python) + " " + shellQuote(script.string()) + " --runs " + std::to_string(runs) +
                          " --budget " + std::to_string(budgetSeconds);
    for (const auto& file : files) {
        command += " " + shellQuote(file.string());
    }
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        throw std::runtime_error("cannot run " + command);
    }
    std::string output;
    std::array<char, 4096> buffer{};
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
        output.append(buffer.data(), n);
    }
    // A non-zero status from the script discards whatever output it gave.
    if (pclose(pipe) != 0) {
        throw std::runtime_error("ezdxf timing failed: " + command);
    }
    // One line per file: path TAB seconds TAB peak bytes TAB runs.
    std::vector<EzdxfLoad> loads;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string path;
        EzdxfLoad load;
        // The path is read up to the first tab, so it may contain spaces; lines that do not parse
        // are skipped.
        if (std::getline(fields, path, '\t') && fields >> load.seconds >> load.peakBytes >> load.runs) {
            load.file = path;
            loads.push_back(load);
        }
    }
    return loads;
}

} // namespace torvane::bench
