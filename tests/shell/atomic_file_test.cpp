#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "shell/atomic_file.h"
#include "shell/error.h"
#include "shell/temporary_file_registry.h"

#ifndef _WIN32
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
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

    // The names of the temporary files in the folder.
    std::vector<std::string> temporaries() const
    {
        std::vector<std::string> result;
        for (const std::string& name : names())
            if (name.ends_with(".tmp"))
                result.push_back(name);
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
// A signal ends a save by removing its temporary files, so the old file must have its backup
// name before the new file takes the file's name: otherwise a signal between the two renames
// leaves the new file and no copy of the old one. The renames are watched as the folder reports
// them.
TEST_F(AtomicFileTest, TheBackupIsInPlaceBeforeTheFileIsReplaced)
{
    const fs::path target = folder_ / "a.dxf";
    writeFileAtomically(target, "old");
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, folder_.c_str(), IN_MOVED_TO), 0);

    writeFileAtomically(target, "new", {.keepBackup = true});

    std::vector<std::string> renamedTo;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t length; (length = ::read(watch, buffer, sizeof buffer)) > 0;)
        for (char* at = buffer; at < buffer + length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            renamedTo.emplace_back(event->name);
            at += sizeof(inotify_event) + event->len;
        }
    ::close(watch);
    EXPECT_EQ(renamedTo, (std::vector<std::string>{"a.dxf.bak", "a.dxf"}));
    EXPECT_EQ(readWholeFile(folder_ / "a.dxf.bak"), "old");
}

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

// Only regular files are replaced: a FIFO or a device in the target's place (or reached
// through a link, or where the backup goes) is an error naming it, and stays what it was.
TEST_F(AtomicFileTest, OnlyRegularFilesAreReplaced)
{
    ASSERT_EQ(mkfifo((folder_ / "pipe").c_str(), 0644), 0);
    const bool haveDevice = mknod((folder_ / "device").c_str(), S_IFCHR | 0644, makedev(1, 3)) == 0;
    fs::create_symlink("pipe", folder_ / "link-to-pipe");
    fs::create_symlink("drawing.dxf", folder_ / "link-to-drawing");
    writeFileAtomically(folder_ / "drawing.dxf", "old");
    ASSERT_EQ(mkfifo((folder_ / "drawing.dxf.bak").c_str(), 0644), 0);

    struct Case {
        const char* target;
        bool keepBackup;
        const char* named; // the file the message names
        const char* special;
    };
    const Case cases[] = {
        {"pipe", false, "pipe", "pipe"},
        {"device", false, "device", "device"},
        {"link-to-pipe", false, "pipe", "pipe"},
        {"drawing.dxf", true, "drawing.dxf.bak", "drawing.dxf.bak"},
        {"link-to-drawing", true, "drawing.dxf.bak", "drawing.dxf.bak"}, // the real file's backup
    };
    const std::set<std::string> before = names();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        if (std::string(c.target) == "device" && !haveDevice)
            continue;
        try {
            writeFileAtomically(folder_ / c.target, "new", {.keepBackup = c.keepBackup});
            ADD_FAILURE() << "no error";
        } catch (const IoError& error) {
            EXPECT_THAT(error.what(), HasSubstr((folder_ / c.named).string() + ": is a"));
            EXPECT_THAT(error.what(), HasSubstr("not a regular file: nothing written"));
        }
        EXPECT_FALSE(fs::is_regular_file(folder_ / c.special));
        EXPECT_EQ(names(), before);
    }
    EXPECT_EQ(readWholeFile(folder_ / "drawing.dxf"), "old");
}

// A rewrite keeps the owner, group and mode of the file it replaces (the owner and group
// only where the process may give them, as root may).
TEST_F(AtomicFileTest, RewriteKeepsOwnerGroupAndMode)
{
    const fs::path target = folder_ / "a.dxf";
    writeFileAtomically(target, "old");
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    const bool privileged = geteuid() == 0;
    if (privileged) {
        ASSERT_EQ(chown(target.c_str(), 1234, 2345), 0);
    }
    struct stat old {};
    ASSERT_EQ(stat(target.c_str(), &old), 0);

    EXPECT_TRUE(writeFileAtomically(target, "new", {.keepBackup = true}).empty());
    for (const fs::path& file : {target, fs::path(target.string() + ".bak")}) {
        SCOPED_TRACE(file.string());
        struct stat now {};
        ASSERT_EQ(stat(file.c_str(), &now), 0);
        EXPECT_EQ(now.st_mode & 07777, 0640U);
        EXPECT_EQ(now.st_uid, old.st_uid);
        EXPECT_EQ(now.st_gid, old.st_gid);
    }
    EXPECT_EQ(readWholeFile(target), "new");
}

// A process that may not give files away leaves the owner quietly, keeps the mode and warns
// that the group could not be kept.
TEST_F(AtomicFileTest, UnprivilegedRewriteLeavesTheOwnerQuietlyAndWarnsOfTheGroup)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "acting as another user needs root";
    fs::permissions(folder_, fs::perms::all);
    const fs::path target = folder_ / "shared.csv";
    writeFileAtomically(target, "old");
    ASSERT_EQ(chmod(target.c_str(), 0666), 0);
    ASSERT_EQ(chown(target.c_str(), 0, 0), 0);
    EXPECT_EXIT(
        {
            if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)
                std::_Exit(2);
            const std::vector<std::string> warnings = writeFileAtomically(target, "new");
            const bool warned = warnings.size() == 1 && warnings[0] == target.string() +
                                                                           ": the group (0) could not be kept; the "
                                                                           "file now has the group of this process";
            std::_Exit(warned ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    struct stat now {};
    ASSERT_EQ(stat(target.c_str(), &now), 0);
    EXPECT_EQ(now.st_uid, 65534U);
    EXPECT_EQ(now.st_mode & 07777, 0666U);
    EXPECT_EQ(readWholeFile(target), "new");
}

// A read-only file is not replaced unless the caller says so; then it stays read-only.
TEST_F(AtomicFileTest, ReadOnlyFileIsReplacedOnlyWhenForced)
{
    const fs::path target = folder_ / "a.csv";
    writeFileAtomically(target, "old");
    ASSERT_EQ(chmod(target.c_str(), 0444), 0);
    try {
        writeFileAtomically(target, "new");
        FAIL() << "no error";
    } catch (const IoError& error) {
        EXPECT_THAT(error.what(), HasSubstr(target.string() + ": is read-only"));
    }
    EXPECT_EQ(readWholeFile(target), "old");
    EXPECT_EQ(names(), std::set<std::string>{"a.csv"});

    writeFileAtomically(target, "new", {.overwriteReadOnly = true});
    EXPECT_EQ(readWholeFile(target), "new");
    EXPECT_EQ(fs::status(target).permissions(), fs::perms(0444));
}

// Temporary files an earlier save of the same target left (it was killed) are named in
// warnings and left where they are; files of other targets or of other names are not.
TEST_F(AtomicFileTest, StaleTemporaryFilesAreNamedNotRemoved)
{
    const fs::path target = folder_ / "a.dxf";
    const std::set<std::string> stale = {"a.dxf.new-123456.tmp", "a.dxf.bak-7.tmp"};
    const std::set<std::string> others = {"a.dxf.new-x.tmp", "b.dxf.new-1.tmp", "a.dxf.new-1.tmp.keep"};
    for (const std::set<std::string>& group : {stale, others})
        for (const std::string& name : group)
            writeFileAtomically(folder_ / name, "left over");

    const std::vector<std::string> warnings = writeFileAtomically(target, "new", {.keepBackup = true});
    ASSERT_EQ(warnings.size(), stale.size());
    for (const std::string& name : stale) {
        const auto names = [&](const std::string& warning) { return warning.starts_with((folder_ / name).string()); };
        EXPECT_EQ(std::ranges::count_if(warnings, names), 1) << name;
        EXPECT_TRUE(fs::exists(folder_ / name));
    }
    EXPECT_THAT(warnings.front(), HasSubstr("interrupted save of " + target.string()));
}

// The bounded reader takes regular files only, never waits on a FIFO and stops at its limit.
TEST_F(AtomicFileTest, BoundedReadTakesRegularFilesUpToTheLimit)
{
    ASSERT_EQ(mkfifo((folder_ / "pipe").c_str(), 0644), 0);
    writeFileAtomically(folder_ / "ten.ini", "0123456789");
    struct Case {
        fs::path path;
        std::uintmax_t limit;
        const char* fault; // empty: the file reads
    };
    const Case cases[] = {
        {folder_ / "pipe", 100, "only regular files are read, and this is a FIFO"},
        {"/dev/zero", 100, "only regular files are read, and this is a device"},
        {folder_, 100, "only regular files are read, and this is a folder"},
        {folder_ / "missing.ini", 100, "cannot open"},
        {folder_ / "ten.ini", 9, "the file is larger than 9 bytes"},
        {folder_ / "ten.ini", 10, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        if (*c.fault == '\0') {
            EXPECT_EQ(readRegularFile(c.path, c.limit), "0123456789");
            continue;
        }
        try {
            readRegularFile(c.path, c.limit);
            ADD_FAILURE() << "no error";
        } catch (const IoError& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.path.string() + ": " + c.fault));
        }
    }
}

// A signal that ends the process during a save leaves no temporary file behind; a front end
// that catches the signal keeps its own handling, and nothing is installed outside a save.
volatile std::sig_atomic_t frontEndSaw = 0;

extern "C" void frontEndStop(int)
{
    frontEndSaw = 1;
}

// SIGTERM, SIGHUP and SIGINT while saves run end the process as before, without leftovers.
// The child saves a large file over and over; the signal comes as soon as a temporary file is
// seen, so it lands during a save.
TEST_F(AtomicFileTest, SignalDuringSaveEndsTheProcessAndRemovesTheTemporaryFile)
{
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        const fs::path target = folder_ / "drawing.dxf";
        const std::string bytes(8 << 20, 'x');
        writeFileAtomically(target, bytes);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;)
                writeFileAtomically(target, bytes, {.keepBackup = true});
        }
        int status = 0;
        while (temporaries().empty()) {
            ASSERT_EQ(waitpid(child, &status, WNOHANG), 0) << "the saving process ended by itself";
            std::this_thread::yield();
        }
        kill(child, signal);
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_THAT(temporaries(), ::testing::IsEmpty());
        EXPECT_EQ(fs::file_size(target), bytes.size());
    }
}

// A front end that catches SIGINT (the command-line program's stop) gets it during a save as
// at any other time; the save goes on and cleans up after itself, and the front end's handler
// is in place again afterwards.
TEST_F(AtomicFileTest, FrontEndHandlerRunsAndIsKept)
{
    EXPECT_EXIT(
        {
            std::signal(SIGINT, frontEndStop);
            const fs::path file = folder_ / "a.csv.new-1.tmp";
            writeFileAtomically(file, "partial");
            bool kept = false;
            {
                TemporaryFileRegistration registration(file);
                kept = registration.registered();
                std::raise(SIGINT);
                kept = kept && frontEndSaw == 1 && fs::exists(file);
            }
            frontEndSaw = 0;
            std::raise(SIGINT);
            const bool restored = frontEndSaw == 1;
            std::_Exit(kept && restored ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// With no save running, a signal meets exactly the handling the program set up.
TEST_F(AtomicFileTest, NothingIsInstalledOutsideASave)
{
    struct sigaction before {};
    sigaction(SIGTERM, nullptr, &before);
    {
        const fs::path file = folder_ / "x.tmp";
        writeFileAtomically(file, "");
        const TemporaryFileRegistration registration(file);
        struct sigaction during {};
        sigaction(SIGTERM, nullptr, &during);
        EXPECT_NE(during.sa_handler, before.sa_handler);
    }
    struct sigaction after {};
    sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
    EXPECT_EQ(after.sa_flags & SA_SIGINFO, before.sa_flags & SA_SIGINFO);
}

// The file written is the one the system opens under the name: a link whose text passes a
// linked folder and then ".." leads where the system says, not where the text seems to lead.
TEST_F(AtomicFileTest, LinksAreResolvedAsTheSystemResolvesThem)
{
    fs::create_directories(folder_ / "A" / "x");
    fs::create_directories(folder_ / "B");
    writeFileAtomically(folder_ / "A" / "sheet1.dxf", "A's file");
    writeFileAtomically(folder_ / "B" / "sheet1.dxf", "the input");
    fs::create_symlink("../A/x", folder_ / "B" / "s");
    fs::create_symlink("B/s/../sheet1.dxf", folder_ / "out.csv");
    writeFileAtomically(folder_ / "out.csv", "csv", {.keepBackup = true});
    EXPECT_EQ(readWholeFile(folder_ / "B" / "sheet1.dxf"), "the input");
    EXPECT_EQ(readWholeFile(folder_ / "A" / "sheet1.dxf"), "csv");
    EXPECT_EQ(readWholeFile(folder_ / "A" / "sheet1.dxf.bak"), "A's file");
    EXPECT_TRUE(fs::is_symlink(folder_ / "out.csv"));

    // A loop of links and a name too long are errors naming the file.
    fs::create_symlink("loop2", folder_ / "loop1");
    fs::create_symlink("loop1", folder_ / "loop2");
    const std::string tooLong = (folder_ / std::string(300, 'n')).string();
    for (const std::string& target : {(folder_ / "loop1").string(), tooLong}) {
        try {
            writeFileAtomically(target, "x");
            ADD_FAILURE() << "no error for " << target;
        } catch (const IoError& error) {
            EXPECT_THAT(error.what(), HasSubstr(target + ": "));
        }
    }
}

// What a replacement found is what its write replaces: a name turned into a link (to an input,
// say) or another file between the checks and the write is refused, and nothing is written.
TEST_F(AtomicFileTest, ANameChangedAfterTheChecksIsNotWritten)
{
    writeFileAtomically(folder_ / "input.dxf", "the input");
    writeFileAtomically(folder_ / "existing.csv", "old");
    struct Case {
        const char* name;
        bool existed;
    };
    for (const Case c : {Case{"new.csv", false}, Case{"existing.csv", true}}) {
        SCOPED_TRACE(c.name);
        FileReplacement replacement(folder_ / c.name, {});
        EXPECT_EQ(replacement.fileInPlace().has_value(), c.existed);
        fs::remove(folder_ / c.name);
        fs::create_symlink("input.dxf", folder_ / c.name);
        EXPECT_THROW(replacement.commit("csv"), StaleFileError);
        EXPECT_EQ(readWholeFile(folder_ / "input.dxf"), "the input");
        EXPECT_TRUE(fs::is_symlink(folder_ / c.name));
        EXPECT_THAT(temporaries(), ::testing::IsEmpty());
    }
}

// A link is never followed to create a file, and in a folder that everybody may write and that
// is sticky, another user's link is not followed at all (the owner's and this user's are).
TEST_F(AtomicFileTest, LinksInSharedFoldersAndDanglingLinksAreNotFollowed)
{
    writeFileAtomically(folder_ / "victim.profile", "private");
    fs::create_symlink(folder_ / "missing", folder_ / "dangling.csv");
    EXPECT_THROW(writeFileAtomically(folder_ / "dangling.csv", "x"), IoError);
    EXPECT_FALSE(fs::exists(folder_ / "missing"));

    if (geteuid() != 0)
        GTEST_SKIP() << "giving a link to another user needs root";
    const fs::path shared = folder_ / "shared";
    fs::create_directory(shared);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    fs::create_symlink(folder_ / "victim.profile", shared / "markers.csv");
    fs::create_symlink(folder_ / "bash_login", shared / "dangling.csv");
    fs::create_symlink(folder_ / "victim.profile", shared / "mine.csv");
    ASSERT_EQ(lchown((shared / "markers.csv").c_str(), 65534, 65534), 0);
    ASSERT_EQ(lchown((shared / "dangling.csv").c_str(), 65534, 65534), 0);
    for (const char* name : {"markers.csv", "dangling.csv"}) {
        SCOPED_TRACE(name);
        try {
            writeFileAtomically(shared / name, "csv", {.overwriteReadOnly = true});
            ADD_FAILURE() << "no error";
        } catch (const IoError& error) {
            EXPECT_THAT(error.what(), HasSubstr((shared / name).string() + ": is a link of another user"));
        }
    }
    EXPECT_EQ(readWholeFile(folder_ / "victim.profile"), "private");
    EXPECT_FALSE(fs::exists(folder_ / "bash_login"));
    writeFileAtomically(shared / "mine.csv", "mine");
    EXPECT_EQ(readWholeFile(folder_ / "victim.profile"), "mine");

    // Another user's backup there is not replaced, and nothing is written.
    writeFileAtomically(shared / "drawing.dxf", "old");
    writeFileAtomically(shared / "drawing.dxf.bak", "theirs");
    ASSERT_EQ(lchown((shared / "drawing.dxf.bak").c_str(), 65534, 65534), 0);
    EXPECT_THROW(writeFileAtomically(shared / "drawing.dxf", "new", {.keepBackup = true}), IoError);
    EXPECT_EQ(readWholeFile(shared / "drawing.dxf"), "old");
    EXPECT_EQ(readWholeFile(shared / "drawing.dxf.bak"), "theirs");
}

// A file changed since it was read is not replaced; one as it was read is, and the state of the
// new file is what the next save expects.
TEST_F(AtomicFileTest, AFileChangedSinceItWasReadIsNotReplaced)
{
    const fs::path target = folder_ / "a.dxf";
    writeFileAtomically(target, "as read");
    FileState read;
    readRegularFile(target, 1000, &read);
    FileState written;
    {
        FileReplacement replacement(target, {.keepBackup = true, .expected = read});
        replacement.commit("first save", &written);
    }
    EXPECT_EQ(readWholeFile(target.string() + ".bak"), "as read");
    FileState again;
    readRegularFile(target, 1000, &again);
    EXPECT_EQ(again, written);

    // Same size, same time: only the bytes tell.
    struct stat before {};
    ASSERT_EQ(stat(target.c_str(), &before), 0);
    {
        std::FILE* file = std::fopen(target.c_str(), "r+");
        ASSERT_NE(file, nullptr);
        std::fputs("FIRST", file);
        std::fclose(file);
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(utimensat(AT_FDCWD, target.c_str(), times, 0), 0);
    }
    try {
        FileReplacement replacement(target, {.keepBackup = true, .expected = written});
        ADD_FAILURE() << "no error";
    } catch (const StaleFileError& error) {
        EXPECT_THAT(error.what(), HasSubstr(target.string() + ": was changed by another program"));
    }
    EXPECT_EQ(readWholeFile(target), "FIRST save");
    EXPECT_EQ(readWholeFile(target.string() + ".bak"), "as read");
}

// Two saves of one file: the second waits for the first and is then refused as stale, so the
// first one's save is neither lost nor missing from the backup.
TEST_F(AtomicFileTest, ASecondWriterWaitsAndIsRefused)
{
    const fs::path target = folder_ / "a.dxf";
    writeFileAtomically(target, "original");
    FileState read;
    readRegularFile(target, 1000, &read);
    auto first = std::make_unique<FileReplacement>(target, AtomicWriteOptions{.keepBackup = true, .expected = read});
    std::atomic<bool> secondDone{false};
    std::string secondError;
    std::thread second([&] {
        try {
            FileReplacement replacement(target, {.keepBackup = true, .expected = read});
            replacement.commit("second");
        } catch (const StaleFileError& error) {
            secondError = error.what();
        }
        secondDone = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(secondDone) << "the second writer did not wait";
    first->commit("first");
    first.reset();
    second.join();
    EXPECT_THAT(secondError, HasSubstr("changed by another program"));
    EXPECT_EQ(readWholeFile(target), "first");
    EXPECT_EQ(readWholeFile(target.string() + ".bak"), "original");
}

// The new file is private until it has the old one's owner, group, mode and extended
// attributes, all of which it has before its first byte.
TEST_F(AtomicFileTest, TheNewFileKeepsExtendedAttributes)
{
    const fs::path target = folder_ / "a.dxf";
    writeFileAtomically(target, "old");
    if (setxattr(target.c_str(), "user.torvane", "kept", 4, 0) != 0)
        GTEST_SKIP() << "no extended attributes on this file system";
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    const std::vector<std::string> warnings = writeFileAtomically(target, "new");
    EXPECT_THAT(warnings, ::testing::IsEmpty());
    char value[16] = {};
    EXPECT_EQ(getxattr(target.c_str(), "user.torvane", value, sizeof value), 4);
    EXPECT_EQ(std::string(value), "kept");
    EXPECT_EQ(fs::status(target).permissions(), fs::perms(0640));
}

// An immutable or append-only file is refused before anything is written, with or without
// leave to replace read-only files, and its backup stays as it was.
TEST_F(AtomicFileTest, AnImmutableFileIsRefusedBeforeAnyWrite)
{
    const fs::path target = folder_ / "a.dxf";
    writeFileAtomically(target, "old");
    writeFileAtomically(target.string() + ".bak", "older");
    const auto setFlags = [&](int flags) {
        const int descriptor = open(target.c_str(), O_RDONLY);
        const bool done = descriptor >= 0 && ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
        if (descriptor >= 0)
            close(descriptor);
        return done;
    };
    if (!setFlags(FS_IMMUTABLE_FL))
        GTEST_SKIP() << "no file attributes here (or not privileged)";
    for (const bool force : {false, true}) {
        try {
            writeFileAtomically(target, "new", {.keepBackup = true, .overwriteReadOnly = force});
            ADD_FAILURE() << "no error";
        } catch (const IoError& error) {
            EXPECT_THAT(error.what(), HasSubstr(target.string() + ": is immutable or append-only"));
        }
    }
    setFlags(0);
    EXPECT_EQ(readWholeFile(target), "old");
    EXPECT_EQ(readWholeFile(target.string() + ".bak"), "older");
    EXPECT_THAT(temporaries(), ::testing::IsEmpty());
}

// A signal removes the temporary file also when the folder's path is longer than any path the
// system takes in one piece.
TEST_F(AtomicFileTest, SignalRemovesTheTemporaryFileOfAVeryLongPath)
{
    std::vector<int> levels{open(folder_.c_str(), O_RDONLY | O_DIRECTORY)};
    const std::string part(200, 'd');
    for (int level = 0; level < 25; ++level) { // 25 * 201 bytes: beyond 4096
        ASSERT_EQ(mkdirat(levels.back(), part.c_str(), 0755), 0);
        levels.push_back(openat(levels.back(), part.c_str(), O_RDONLY | O_DIRECTORY));
        ASSERT_GE(levels.back(), 0);
    }
    const int deep = levels.back();
    const auto temporaryCount = [deep] {
        int count = 0;
        DIR* entries = fdopendir(dup(deep));
        rewinddir(entries);
        while (const dirent* entry = readdir(entries))
            count += std::string_view(entry->d_name).ends_with(".tmp") ? 1 : 0;
        closedir(entries);
        return count;
    };
    const std::string bytes(8 << 20, 'x');
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (fchdir(deep) != 0)
            std::_Exit(2);
        for (;;)
            writeFileAtomically("drawing.dxf", bytes, {.keepBackup = true});
    }
    int status = 0;
    while (temporaryCount() == 0) {
        ASSERT_EQ(waitpid(child, &status, WNOHANG), 0) << "the saving process ended by itself";
        std::this_thread::yield();
    }
    kill(child, SIGTERM);
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_EQ(temporaryCount(), 0);
    // Taken apart from the bottom: the whole path is too long for the folder's own removal.
    unlinkat(deep, "drawing.dxf", 0);
    unlinkat(deep, "drawing.dxf.bak", 0);
    for (std::size_t level = levels.size() - 1; level > 0; --level) {
        close(levels[level]);
        EXPECT_EQ(unlinkat(levels[level - 1], part.c_str(), AT_REMOVEDIR), 0);
    }
    close(levels.front());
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
