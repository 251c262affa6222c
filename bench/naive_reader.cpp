/*
 * Reads a DXF file as pairs of lines, each pair stored as a group code and its value.
 */
#include "bench/naive_reader.h"

#include <fstream>
#include <stdexcept>

namespace torvane::bench {
namespace {

void dropCarriageReturn(std::string& line)
{
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
}

} // namespace

std::vector<NaiveTag> readDxfTagsNaive(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot open " + path.string());
    }
    std::vector<NaiveTag> tags;
    std::string code;
    std::string value;
    // A final code line without a value line ends the loop and is dropped.
    while (std::getline(in, code) && std::getline(in, value)) {
        dropCarriageReturn(code);
        dropCarriageReturn(value);
        // Code lines are parsed by std::stoi after the CR is dropped.
        tags.emplace_back(std::stoi(code), std::move(value));
    }
    return tags;
}

} // namespace torvane::bench
