// What every command of the core gives its front end about how it ended, and the switching of
// the buttons a long command owns while it runs.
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

// A long command's buttons for its run: its own button off and the stop button on, with a fresh
// stop request; both back to idle when the run ends, on every path.
class LongCommandControls {
public:
    LongCommandControls(Host& host, HostControl button) : host_(host), button_(button)
    {
        host_.setControlEnabled(button_, false);
        host_.setControlEnabled(HostControl::StopButton, true);
        host_.keepRunning = true;
    }
    ~LongCommandControls()
    {
        host_.setControlEnabled(HostControl::StopButton, false);
        host_.setControlEnabled(button_, true);
    }
    LongCommandControls(const LongCommandControls&) = delete;
    LongCommandControls& operator=(const LongCommandControls&) = delete;

    // Stopped when the stop request came, Done otherwise.
    CommandEnd end() const { return host_.keepRunning ? CommandEnd::Done : CommandEnd::Stopped; }

private:
    Host& host_;
    HostControl button_;
};

} // namespace torvane
