// Measurements the load benchmark takes besides time: the peak memory of one load, taken in a
// forked child so that each reader starts from the same state, and ezdxf's load of the same
// files through bench/ezdxf_load.py. POSIX only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace torvane::bench {

// Runs `load` once in a forked child and returns how far the child's resident memory rose above
// what it had when it started (peak resident set minus the starting one), in bytes. Empty when
// the child failed or the system offers no way to tell.
std::optional<std::int64_t> peakMemoryOfChild(const std::function<void()>& load);

struct EzdxfLoad {
    std::filesystem::path file;
    double seconds = 0.0;       // best of the runs
    std::int64_t peakBytes = 0; // peak resident memory of one load above the interpreter's own
    int runs = 0;
};

// True when `python` can import ezdxf.
bool ezdxfAvailable(const std::string& python);

// Times ezdxf.readfile on each file with the script (at most `runs` runs per file, fewer when
// they exceed `budgetSeconds`). Throws std::runtime_error when the script fails.
std::vector<EzdxfLoad> timeEzdxfLoads(const std::string& python, const std::filesystem::path& script,
                                      const std::vector<std::filesystem::path>& files, int runs, double budgetSeconds);

} // namespace torvane::bench
