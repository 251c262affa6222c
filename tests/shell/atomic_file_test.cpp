#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <set>
#include <string>

#include "shell/atomic_file.h"
#include "shell/error.h"

#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace torvane {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = fs::temp_directory_path() / ("torvane-atomic-" + std::to_string(std::random_device{}()));
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::set<std::string> names() const
    {
        std::set<std::string> result;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder_))
            result.insert(entry.path().filename().string());
        return result;
    }

    fs::path folder_;
};

TEST_F(AtomicFileTest, WritesExactBytesAndLeavesNoTemporaryFile)
{
    const fs::path target = folder_ / "a.dxf";
    const std::string bytes("line 1\r\nline 2\n\0\xff end", 20);
    writeFileAtomically(target, bytes);
    EXPECT_EQ(readWholeFile(target), bytes);
    EXPECT_EQ(names(), std::set<std::string>{"a.dxf"});

    writeFileAtomically(target, "");
    EXPECT_EQ(readWholeFile(target), "");
    EXPECT_EQ(names(), std::set<std::string>{"a.dxf"});
}

TEST_F(AtomicFileTest, BackupHoldsThePreviousContentOnlyWhenAsked)
{
    const fs::path target = folder_ / "a.dxf";
    writeFileAtomically(target, "first", {.keepBackup = true});
    EXPECT_EQ(names(), std::set<std::string>{"a.dxf"}) << "nothing to back up on the first write";

    writeFileAtomically(target, "second");
    EXPECT_EQ(names(), std::set<std::string>{"a.dxf"});

    writeFileAtomically(target, "third", {.keepBackup = true});
    writeFileAtomically(target, "fourth", {.keepBackup = true});
    EXPECT_EQ(readWholeFile(target), "fourth");
    EXPECT_EQ(readWholeFile(folder_ / "a.dxf.bak"), "third") << "an older backup is replaced";
    EXPECT_EQ(names(), (std::set<std::string>{"a.dxf", "a.dxf.bak"}));
}

TEST_F(AtomicFileTest, FailureNamesTheFileAndLeavesTheFolderAsItWas)
{
    // A target that is a folder with content cannot be replaced by a file: the rename fails
    // after the temporary file was written.
    const fs::path target = folder_ / "drawing.dxf";
    fs::create_directories(target / "inside");
    const std::set<std::string> before = names();
    for (const bool keepBackup : {false, true}) {
        SCOPED_TRACE(keepBackup);
        try {
            writeFileAtomically(target, "new content", {.keepBackup = keepBackup});
            FAIL() << "no error";
        } catch (const IoError& error) {
            EXPECT_THAT(error.what(), HasSubstr(target.string()));
        }
        EXPECT_EQ(names(), before);
        EXPECT_TRUE(fs::is_directory(target / "inside"));
    }
}

TEST_F(AtomicFileTest, ParentThatIsAFileGivesTheSystemReason)
{
    writeFileAtomically(folder_ / "plain", "x");
    const fs::path target = folder_ / "plain" / "a.ini";
    try {
        writeFileAtomically(target, "content");
        FAIL() << "no error";
    } catch (const IoError& error) {
        EXPECT_THAT(error.what(), HasSubstr(target.string()));
        EXPECT_THAT(error.what(), HasSubstr(std::make_error_code(std::errc::not_a_directory).message()));
    }
    EXPECT_EQ(readWholeFile(folder_ / "plain"), "x");
}

#ifndef _WIN32
// A write that fails half-way (the file size limit is hit) keeps the old file and its backup.
TEST_F(AtomicFileTest, WriteFailingHalfWayKeepsTheOldFile)
{
    const fs::path target = folder_ / "a.dxf";
    writeFileAtomically(target, "old");
    writeFileAtomically(target, "current", {.keepBackup = true});
    const std::set<std::string> before = names();

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string message;
    try {
        writeFileAtomically(target, std::string(100000, 'x'), {.keepBackup = true});
    } catch (const IoError& error) {
        message = error.what();
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedHandler);

    EXPECT_THAT(message, HasSubstr(target.string()));
    EXPECT_THAT(message, HasSubstr(std::make_error_code(std::errc::file_too_large).message()));
    EXPECT_EQ(readWholeFile(target), "current");
    EXPECT_EQ(readWholeFile(folder_ / "a.dxf.bak"), "old");
    EXPECT_EQ(names(), before);
}

TEST_F(AtomicFileTest, LinkIsFollowedAndKept)
{
    const fs::path real = folder_ / "real.ini";
    const fs::path link = folder_ / "link.ini";
    writeFileAtomically(real, "old");
    fs::create_symlink(real, link);
    writeFileAtomically(link, "new");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readWholeFile(real), "new");
}
#endif

TEST_F(AtomicFileTest, ReadingAMissingFileOrAFolderNamesIt)
{
    for (const fs::path& path : {folder_ / "missing.ini", folder_}) {
        SCOPED_TRACE(path.string());
        try {
            readWholeFile(path);
            FAIL() << "no error";
        } catch (const IoError& error) {
            EXPECT_THAT(error.what(), HasSubstr(path.string()));
        }
    }
}

} // namespace
} // namespace torvane
