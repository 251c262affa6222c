// The running BricsCAD as the CAD of a command session (--bricscad), reached through its
// automation server. Windows builds only; elsewhere --bricscad is a usage error.
#include <ostream>

#include "cli/cli.h"
#include "cli/command_session.h"

#ifdef _WIN32

#include "com/com_application.h"

namespace torvane::cli {
namespace {

class ComLink final : public BricscadLink {
public:
    CadConnector& connector() override { return connector_; }

    std::string documentName(int index) override
    {
        com::ComApplication* app = connector_.application();
        return app ? app->documents()->item(index)->name() : std::string();
    }

    void printCallCounts(std::ostream& out) override
    {
        const com::ComApplication* app = connector_.application();
        if (!app)
            return;
        std::uint64_t total = 0;
        for (const auto& [member, count] : app->calls()) {
            out << member << ' ' << count << '\n';
            total += count;
        }
        out << "(automation calls: " << total << "; member ids asked: " << app->nameLookups() << ")\n";
    }

private:
    com::ComConnector connector_;
};

} // namespace

std::unique_ptr<BricscadLink> linkToBricscad()
{
    return std::make_unique<ComLink>();
}

bool bricscadReachable()
{
    return true;
}

} // namespace torvane::cli

#else

namespace torvane::cli {

std::unique_ptr<BricscadLink> linkToBricscad()
{
    return nullptr;
}

bool bricscadReachable()
{
    return false;
}

} // namespace torvane::cli

#endif
