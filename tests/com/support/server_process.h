// Programs of the cross build started from the automation tests and benchmark: the mock BricsCAD
// as a server process of its own and torvane-cli, with their standard streams on pipes.
#pragma once

#include <windows.h>

#include <filesystem>
#include <memory>
#include <string>

namespace torvane::testing {

// A path of the build machine as this system sees it (under Wine a Unix path lies on drive Z:).
std::wstring hostPath(const std::string& path);
// The build tree's top folder, where the programs are.
std::filesystem::path buildFolder();
std::wstring quoted(const std::wstring& text);

class Pipe {
public:
    Pipe();
    ~Pipe();
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    void closeRead();
    void closeWrite();
    // Everything up to the end of the stream, or up to and including `until` when given.
    std::string readAll(const std::string& until = "");

    HANDLE read = nullptr;
    HANDLE write = nullptr;
};

// A started program; the destructor closes its input and waits for it (ending it after 30 s).
struct Process {
    explicit Process(const std::wstring& commandLine);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    // Waits for the end (at most 10 minutes) and gives the exit code.
    DWORD wait();

    PROCESS_INFORMATION info{};
    Pipe input, output, errors;
};

struct Outcome {
    DWORD exitCode = 99;
    std::string out;
    std::string err;
};

// Runs a program of the build tree to its end with empty input; both streams are read as it runs.
Outcome runProgram(const std::wstring& program, const std::wstring& arguments);

// The mock BricsCAD with the given options and drawings; running once it has said "ready".
// Closing its input ends it.
std::unique_ptr<Process> startMockServer(const std::wstring& arguments);

} // namespace torvane::testing
