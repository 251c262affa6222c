// The running BricsCAD as the CAD of a command session (--bricscad), reached through its
// automation server. Windows builds only; elsewhere --bricscad is a usage error.
#include <cstdint>
#include <map>
#include <ostream>
#include <string>

#include "cli/cli.h"
#include "cli/command_session.h"

#ifdef _WIN32

#include "com/com_application.h"
#include "com/snapshot.h"

namespace torvane::cli {
namespace {

// Each command of a session connects anew, and reads the drawings from copies exported for
// it unless told to walk; the calls of every connection are counted.
class ComLink final : public BricscadLink, public CadConnector {
public:
    ComLink(bool walk, com::CallLimits limits) : walk_(walk), connector_(com::BricscadProgramId, std::move(limits)) {}

    CadConnector& connector() override { return *this; }

    // Before connecting anew, the counts of the connection in hand are folded into calls_ and
    // nameLookups_. The copies of the last connection are dropped. When the connect fails, or with
    // walk_, the live application is returned and copies_ stays empty. Otherwise the command reads
    // a SnapshotApplication built from the new connection.
    cad::Application* connect(ConnectionFailure& failure) override
    {
        if (const com::ComApplication* app = connector_.application())
            add(app->calls(), app->nameLookups(), calls_, nameLookups_);
        copies_.reset();
        cad::Application* app = connector_.connect(failure);
        if (!app || walk_)
            return app;
        copies_ = std::make_unique<com::SnapshotApplication>(*connector_.application());
        return copies_.get();
    }

    // Asks the live connection, not the copies, for the document at this index. Without a
    // connection the name is an empty string.
    std::string documentName(int index) override
    {
        com::ComApplication* app = connector_.application();
        return app ? app->documents()->item(index)->name() : std::string();
    }

    // Works on copies of the totals, so that printing leaves them unchanged. For example, totals
    // {Item 3} and a live connection with {Item 2, Name 1} print "Item 5", "Name 1" (std::map
    // orders them by member name) and then "(automation calls: 6; ...)". Member-id lookups are
    // summed apart from the calls.
    void printCallCounts(std::ostream& out) override
    {
        std::map<std::string, std::uint64_t> calls = calls_;
        std::uint64_t nameLookups = nameLookups_;
        if (const com::ComApplication* app = connector_.application())
            add(app->calls(), app->nameLookups(), calls, nameLookups);
        std::uint64_t total = 0;
        for (const auto& [member, count] : calls) {
            out << member << ' ' << count << '\n';
            total += count;
        }
        out << "(automation calls: " << total << "; member ids asked: " << nameLookups << ")\n";
    }

private:
    static void add(const std::map<std::string, std::uint64_t>& calls, std::uint64_t nameLookups,
                    std::map<std::string, std::uint64_t>& toCalls, std::uint64_t& toNameLookups)
    {
        for (const auto& [member, count] : calls)
            toCalls[member] += count;
        toNameLookups += nameLookups;
    }

    bool walk_;
    com::ComConnector connector_;
    std::unique_ptr<com::SnapshotApplication> copies_;
    std::map<std::string, std::uint64_t> calls_;
    std::uint64_t nameLookups_ = 0;
};

} // namespace

// The two waits and the stop test travel together as the CallLimits of every connection the link
// makes.
std::unique_ptr<BricscadLink> linkToBricscad(bool walk, std::chrono::milliseconds busyWait,
                                             std::chrono::milliseconds answerTimeout,
                                             std::function<bool()> stopRequested)
{
    return std::make_unique<ComLink>(walk, com::CallLimits{busyWait, answerTimeout, std::move(stopRequested)});
}

bool bricscadReachable()
{
    return true;
}

} // namespace torvane::cli

#else

namespace torvane::cli {

// Builds without the automation client give no link; DrawingSession turns a null link for
// --bricscad into an error.
std::unique_ptr<BricscadLink> linkToBricscad(bool, std::chrono::milliseconds, std::chrono::milliseconds,
                                             std::function<bool()>)
{
    return nullptr;
}

bool bricscadReachable()
{
    return false;
}

} // namespace torvane::cli

#endif
