// What every command of the core gives its front end about how it ended, and the run of a long
// command as the host is told of it.
#pragma once

#include "shell/host.h"

namespace torvane {

// How a command ended.
enum class CommandEnd {
    Done,         // it ran to its end
    NotConnected, // no CAD application: the connection prelude showed why; nothing was done
    Cancelled,    // a question was answered No (or could not be asked): nothing was done
    Stopped,      // the stop request ended it early: the result holds what was found so far
};

// A long command's run: the host told of its start, with a fresh stop request, and of its end
// when the run ends, on every path.
class LongCommandRun {
public:
    LongCommandRun(Host& host, LongCommand command) : host_(host), command_(command)
    {
        host_.keepRunning = true;
        host_.longCommandStarted(command_);
    }
    ~LongCommandRun() { host_.longCommandEnded(command_); }
    LongCommandRun(const LongCommandRun&) = delete;
    LongCommandRun& operator=(const LongCommandRun&) = delete;

    // Stopped when the stop request came, Done otherwise.
    CommandEnd end() const { return host_.keepRunning ? CommandEnd::Done : CommandEnd::Stopped; }

private:
    Host& host_;
    LongCommand command_;
};

} // namespace torvane
