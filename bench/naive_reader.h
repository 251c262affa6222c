// The baseline of the load benchmarks: what a first attempt at reading DXF does. Every line
// pair becomes a (group code, value) element with its own heap string; nothing else is parsed.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace torvane::bench {

using NaiveTag = std::pair<int, std::string>;

// Reads the file with std::getline, two lines per tag, a trailing CR dropped from each line.
// Throws std::runtime_error when the file cannot be opened, and std::stoi's exceptions for a code
// line that is not a number.
std::vector<NaiveTag> readDxfTagsNaive(const std::filesystem::path& path);

} // namespace torvane::bench
