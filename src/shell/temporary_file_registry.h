// Temporary files that a save is writing, removed when SIGINT, SIGTERM or SIGHUP ends the
// process in the middle of the save, so that no half-written file is left beside the target.
//
// While at least one file is registered, a handler for these three signals is installed in
// front of whatever handled them before; it is taken away again when the last registration
// ends. When the signal was going to end the process (its action before was the default), the
// handler removes the registered files and lets the signal end the process as before. When a
// front end catches the signal itself (the command-line program's Ctrl-C is its stop button),
// the process goes on: the front end's handler runs and the save finishes or fails on its own,
// removing its temporary file either way. An ignored signal stays ignored. Without any
// registration nothing is installed, so a stop during a scan is only a stop.
//
// A slot holds a descriptor of the file's folder (its own copy) and the file's name, whatever
// the length of the folder's path; the handler only reads fixed slots and calls unlinkat, which
// is async-signal-safe. A name too long for a file system, or one more than the slots hold, is
// not registered: a file left that way is found as stale by the next save of its target
// (shell/atomic_file.h). On Windows registration does nothing.
#pragma once

#include <filesystem>
#include <string>

namespace torvane {

class TemporaryFileRegistration {
public:
    TemporaryFileRegistration() = default;
    // Registers an existing temporary file.
    explicit TemporaryFileRegistration(const std::filesystem::path& path);
#ifndef _WIN32
    // Registers the file of that name in the folder open as folderDescriptor (which may be closed
    // afterwards: the registration keeps a copy).
    TemporaryFileRegistration(int folderDescriptor, const std::string& name);
#endif
    ~TemporaryFileRegistration();

    TemporaryFileRegistration(TemporaryFileRegistration&& other) noexcept;
    TemporaryFileRegistration& operator=(TemporaryFileRegistration&& other) noexcept;
    TemporaryFileRegistration(const TemporaryFileRegistration&) = delete;
    TemporaryFileRegistration& operator=(const TemporaryFileRegistration&) = delete;

    // True when a signal would remove the file.
    bool registered() const noexcept
    {
        return slot_ >= 0;
    }

private:
    void release() noexcept;

    int slot_ = -1;
};

} // namespace torvane
