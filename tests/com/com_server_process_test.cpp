// torvane-cli against the mock BricsCAD running as a process of its own: calls cross the
// process boundary through the system's marshalling, as they do with the real application.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cad/connection.h"
#include "com/automation.h"
#include "commands/connection_prelude.h"

namespace torvane {
namespace {

std::filesystem::path binaryDir()
{
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    return std::filesystem::path(self).parent_path().parent_path().parent_path();
}

// A source-tree path as this system sees it (under Wine a Unix path lies on drive Z:).
std::wstring sourcePath(const std::string& relative)
{
    std::string path = std::string(TORVANE_SOURCE_DIR) + "/" + relative;
    if (!path.empty() && path[0] == '/')
        path = "Z:" + path;
    return com::wideFromUtf8(path);
}

std::wstring quoted(const std::wstring& text)
{
    return L"\"" + text + L"\"";
}

class Pipe {
public:
    Pipe()
    {
        SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        CreatePipe(&read, &write, &inherit, 0);
    }
    ~Pipe()
    {
        closeRead();
        closeWrite();
    }
    void closeRead()
    {
        if (read)
            CloseHandle(std::exchange(read, nullptr));
    }
    void closeWrite()
    {
        if (write)
            CloseHandle(std::exchange(write, nullptr));
    }
    // Everything up to the end of the stream, or up to and including `until` when given.
    std::string readAll(const std::string& until = "")
    {
        std::string out;
        char buffer[4096];
        DWORD n = 0;
        while (ReadFile(read, buffer, sizeof buffer, &n, nullptr) && n > 0) {
            out.append(buffer, n);
            if (!until.empty() && out.find(until) != std::string::npos)
                break;
        }
        return out;
    }

    HANDLE read = nullptr;
    HANDLE write = nullptr;
};

struct Process {
    PROCESS_INFORMATION info{};
    Pipe input, output, errors;

    explicit Process(const std::wstring& commandLine)
    {
        SetHandleInformation(input.write, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(output.read, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(errors.read, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW start{};
        start.cb = sizeof start;
        start.dwFlags = STARTF_USESTDHANDLES;
        start.hStdInput = input.read;
        start.hStdOutput = output.write;
        start.hStdError = errors.write;
        std::wstring line = commandLine;
        if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &info))
            throw std::runtime_error("cannot start " + com::utf8FromWide(commandLine.data(), commandLine.size()));
        input.closeRead();
        output.closeWrite();
        errors.closeWrite();
    }
    ~Process()
    {
        input.closeWrite();
        if (WaitForSingleObject(info.hProcess, 30000) != WAIT_OBJECT_0)
            TerminateProcess(info.hProcess, 99);
        CloseHandle(info.hProcess);
        CloseHandle(info.hThread);
    }
    DWORD wait()
    {
        WaitForSingleObject(info.hProcess, 10 * 60 * 1000);
        DWORD code = 99;
        GetExitCodeProcess(info.hProcess, &code);
        return code;
    }
};

struct Outcome {
    DWORD exitCode;
    std::string out;
    std::string err;
};

Outcome runCli(const std::wstring& arguments)
{
    Process cli(quoted((binaryDir() / "torvane-cli.exe").wstring()) + L" " + arguments);
    cli.input.closeWrite();
    Outcome outcome;
    outcome.out = cli.output.readAll();
    outcome.err = cli.errors.readAll();
    outcome.exitCode = cli.wait();
    return outcome;
}

std::wstring sampleSheets()
{
    return quoted(sourcePath("samples/sheet1.dxf")) + L" " + quoted(sourcePath("samples/sheet2.dxf")) + L" " +
           quoted(sourcePath("samples/sheet3.dxf"));
}

// The mock server process with the given options; running once it has said "ready".
std::unique_ptr<Process> startServer(const std::wstring& options)
{
    auto server =
        std::make_unique<Process>(quoted((binaryDir() / "torvane-mock-bricscad.exe").wstring()) + L" " + options);
    const std::string said = server->output.readAll("ready");
    if (said.find("ready") == std::string::npos)
        throw std::runtime_error("the mock server did not start: " + said + server->errors.readAll());
    return server;
}

TEST(ComServerProcess, WireScanOfTheSamplesEqualsTheEngine)
{
    const Outcome engine = runCli(L"wires --yes --format csv " + sampleSheets());
    ASSERT_EQ(engine.exitCode, 0u) << engine.err;
    auto server = startServer(sampleSheets());
    const Outcome automation = runCli(L"bricscad wires --yes --format csv --call-counts");
    EXPECT_EQ(automation.exitCode, 0u) << automation.err;
    EXPECT_EQ(automation.out, engine.out);
    std::printf("automation calls of the sample scan:\n%s", automation.err.c_str());
}

TEST(ComServerProcess, PreludeMessages)
{
    const Outcome none = runCli(L"bricscad wires --yes");
    EXPECT_EQ(none.exitCode, 1u);
    EXPECT_NE(none.err.find(NoCadMessage), std::string::npos) << none.err;

    auto server = startServer(L"--no-interface " + sampleSheets());
    const Outcome unsupported = runCli(L"bricscad wires --yes");
    EXPECT_EQ(unsupported.exitCode, 1u);
    EXPECT_NE(unsupported.err.find(UnsupportedCadMessage), std::string::npos) << unsupported.err;
}

} // namespace
} // namespace torvane
