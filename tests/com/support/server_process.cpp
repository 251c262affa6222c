/*
 * Starts test programs from the build folder as child processes whose standard input, output and
 * error run through anonymous pipes. Process owns three Pipe objects and keeps only the parent's
 * ends open after the child starts, so reading output ends when the child exits. runProgram runs a
 * program to completion and collects both outputs and the exit code, and startMockServer launches
 * the mock server and returns once it has printed "ready".
 */
#include "com/support/server_process.h"

#include <stdexcept>
#include <thread>
#include <utility>

#include "com/automation.h"

namespace torvane::testing {

std::wstring hostPath(const std::string& path)
{
    // A path beginning with a slash gets a drive prefix: /build becomes Z:/build.
    return com::wideFromUtf8(!path.empty() && path[0] == '/' ? "Z:" + path : path);
}

std::filesystem::path buildFolder()
{
    return std::filesystem::path(hostPath(TORVANE_BINARY_DIR));
}

std::wstring quoted(const std::wstring& text)
{
    return L"\"" + text + L"\"";
}

Pipe::Pipe()
{
    // Both ends are created inheritable; Process then stops the parent's ends from being
    // inherited.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    CreatePipe(&read, &write, &inherit, 0);
}

Pipe::~Pipe()
{
    closeRead();
    closeWrite();
}

void Pipe::closeRead()
{
    if (read)
        CloseHandle(std::exchange(read, nullptr));
}

void Pipe::closeWrite()
{
    if (write)
        CloseHandle(std::exchange(write, nullptr));
}

std::string Pipe::readAll(const std::string& until)
{
    std::string out;
    char buffer[4096];
    DWORD n = 0;
    // Reads until the pipe is closed or a read fails, or until the text so far contains until;
    // with until "ready", a server that keeps running is not waited for.
    while (ReadFile(read, buffer, sizeof buffer, &n, nullptr) && n > 0) {
        out.append(buffer, n);
        if (!until.empty() && out.find(until) != std::string::npos)
            break;
    }
    return out;
}

Process::Process(const std::wstring& commandLine)
{
    // Only the child's ends stay inheritable, so the child holds no handle that would keep its own
    // pipes open.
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
    // Closing the child's ends here lets the parent's reads reach end-of-file once the child
    // exits.
    input.closeRead();
    output.closeWrite();
    errors.closeWrite();
}

Process::~Process()
{
    // Closing input tells the child that its input has ended; the child then gets 30 seconds
    // before it is terminated with exit code 99.
    input.closeWrite();
    if (WaitForSingleObject(info.hProcess, 30000) != WAIT_OBJECT_0)
        TerminateProcess(info.hProcess, 99);
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);
}

DWORD Process::wait()
{
    // Waits at most ten minutes; if GetExitCodeProcess fails, 99 is returned.
    WaitForSingleObject(info.hProcess, 10 * 60 * 1000);
    DWORD code = 99;
    GetExitCodeProcess(info.hProcess, &code);
    return code;
}

Outcome runProgram(const std::wstring& program, const std::wstring& arguments)
{
    Process process(quoted((buildFolder() / program).wstring()) + L" " + arguments);
    process.input.closeWrite();
    Outcome outcome;
    // Standard error is drained on a second thread while standard output is read here, so a child
    // that fills one pipe is not blocked waiting for the other to be read.
    std::thread errors([&] { outcome.err = process.errors.readAll(); });
    outcome.out = process.output.readAll();
    errors.join();
    outcome.exitCode = process.wait();
    return outcome;
}

std::unique_ptr<Process> startMockServer(const std::wstring& arguments)
{
    auto server =
        std::make_unique<Process>(quoted((buildFolder() / "torvane-mock-bricscad.exe").wstring()) + L" " + arguments);
    // Reads only until "ready" appears; if the output ends first, the error reports what the
    // server printed on both streams.
    const std::string said = server->output.readAll("ready");
    if (said.find("ready") == std::string::npos)
        throw std::runtime_error("the mock server did not start: " + said + server->errors.readAll());
    return server;
}

} // namespace torvane::testing
