// A drawing's save replaces only the file it read: a change another program saved meanwhile
// (or another save of the same drawing) is never overwritten silently.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "dxf/drawing.h"
#include "engine/drawing_saves.h"
#include "engine/engine.h"
#include "shell/atomic_file.h"

namespace torvane {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

class StaleSaveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = fs::temp_directory_path() / ("torvane-stale-" + std::to_string(std::random_device{}()));
        fs::create_directories(folder_);
        drawing_ = folder_ / "sheet1.dxf";
        fs::copy_file(fs::path(TORVANE_SOURCE_DIR) / "samples" / "sheet1.dxf", drawing_);
        original_ = readWholeFile(drawing_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // An application with the drawing open and edited.
    std::unique_ptr<engine::EmbeddedApplication> openEdited(const char* text) const
    {
        auto app = std::make_unique<engine::EmbeddedApplication>();
        app->open(drawing_);
        app->drawing(0).addText(text, {0, 0, 0}, 2.5);
        return app;
    }

    fs::path folder_;
    fs::path drawing_;
    std::string original_;
};

TEST_F(StaleSaveTest, AChangeSavedByAnotherProgramIsNotOverwritten)
{
    const auto app = openEdited("OURS");
    writeFileAtomically(drawing_, original_ + "\n"); // another program's save
    try {
        app->saveIfModified(0);
        FAIL() << "no error";
    } catch (const StaleFileError& error) {
        EXPECT_THAT(error.what(), HasSubstr(drawing_.string() + ": was changed by another program"));
    }
    EXPECT_EQ(readWholeFile(drawing_), original_ + "\n");
    EXPECT_FALSE(fs::exists(drawing_.string() + ".bak"));
    EXPECT_TRUE(app->drawing(0).modified());
    EXPECT_TRUE(app->drawing(0).changedOnDisk());

    // Told to replace it all the same, the save keeps the other program's file as the backup.
    app->drawing(0).save(drawing_, false, true);
    EXPECT_THAT(readWholeFile(drawing_), HasSubstr("OURS"));
    EXPECT_EQ(readWholeFile(drawing_.string() + ".bak"), original_ + "\n");
    EXPECT_FALSE(app->drawing(0).changedOnDisk());
}

// Two saves of one drawing read at the same time: the first is written, the second refused, and
// the backup holds the drawing as it was before the first.
TEST_F(StaleSaveTest, TheSecondOfTwoSavesIsRefused)
{
    const auto first = openEdited("FIRST");
    const auto second = openEdited("SECOND");
    ASSERT_TRUE(first->saveIfModified(0));
    EXPECT_THROW(second->saveIfModified(0), StaleFileError);
    EXPECT_THAT(readWholeFile(drawing_), HasSubstr("FIRST"));
    EXPECT_EQ(readWholeFile(drawing_.string() + ".bak"), original_);

    // Saved again by the first: it expects the file it wrote, not the one it read.
    first->drawing(0).addText("AGAIN", {0, 0, 0}, 2.5);
    ASSERT_TRUE(first->saveIfModified(0));
    EXPECT_THAT(readWholeFile(drawing_), HasSubstr("AGAIN"));
}

// Drawings saved together: all checked, then written in order; one refused at its write ends the
// saving with a report of those written (with their .bak) and those not. Here the third is the
// second's old backup, which the second's write replaces after the check.
TEST_F(StaleSaveTest, SavingSeveralReportsWhatWasWrittenWhenOneFails)
{
    const fs::path other = folder_ / "sheet2.dxf";
    const fs::path backup = folder_ / "sheet1.dxf.bak";
    fs::copy_file(fs::path(TORVANE_SOURCE_DIR) / "samples" / "sheet2.dxf", other);
    fs::copy_file(fs::path(TORVANE_SOURCE_DIR) / "samples" / "sheet3.dxf", backup);
    engine::EmbeddedApplication app;
    for (const fs::path& file : {other, drawing_, backup})
        app.drawing(app.open(file)).addText("EDIT", {0, 0, 0}, 2.5);
    app.open(fs::path(TORVANE_SOURCE_DIR) / "samples" / "sheet3.dxf");

    const std::vector<engine::DrawingSave> modified = engine::modifiedDrawings(app, {0, 1, 2, 3});
    ASSERT_EQ(modified.size(), 3U) << "the fourth is not modified";
    const engine::DrawingSaveReport report = engine::saveDrawings(app, modified, false);
    EXPECT_FALSE(report.complete());
    EXPECT_THAT(report.error, HasSubstr("sheet1.dxf.bak"));
    ASSERT_EQ(report.written.size(), 2U);
    EXPECT_EQ(report.written[0].document, 0);
    EXPECT_EQ(report.written[1].backup, backup);
    EXPECT_EQ(report.notWritten, std::vector<int>{2});
    EXPECT_EQ(readWholeFile(backup), original_);
    EXPECT_TRUE(app.drawing(2).modified());

    // Checked first: a drawing that cannot be saved stops the saving before any write.
    app.drawing(0).addText("AGAIN", {0, 0, 0}, 2.5);
    const std::string otherBefore = readWholeFile(other);
    EXPECT_THROW(engine::saveDrawings(app, engine::modifiedDrawings(app, {0, 2}), false), Error);
    EXPECT_EQ(readWholeFile(other), otherBefore);
}

} // namespace
} // namespace torvane
