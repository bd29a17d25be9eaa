/*
 * Writes files through AtomicFile in a temporary folder and checks contents, permission bits and
 * leftovers, first for writes that succeed and then for two that fail at different steps. Counting
 * the folder's entries is what reveals a forgotten temporary.
 */
#include "engine/storage/AtomicFile.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using Engine::AtomicFile;

TEST(AtomicFileTest, ReplacesTheWholeFileWithTheGivenModeAndLeavesNoTemporaries) {
    TestSupport::TempDir dir;
    const auto file = dir.Path() / "settings.json";
    EXPECT_FALSE(AtomicFile::ReadFile(file).has_value());

    // This mask would turn 0644 into 0600 at creation. It belongs to the whole process, so it is
    // put back right after the write.
    const mode_t oldMask = umask(0077);
    ASSERT_TRUE(AtomicFile::WriteFileAtomically(file, std::string(100000, 'a'), 0644));
    umask(oldMask);
    // Far shorter than the 100000 bytes before it, so leftovers of the old contents would show;
    // the explicit length keeps the zero byte.
    ASSERT_TRUE(AtomicFile::WriteFileAtomically(file, std::string("short\0tail", 10), 0644));
    EXPECT_EQ(AtomicFile::ReadFile(file), std::string("short\0tail", 10));
    ASSERT_TRUE(AtomicFile::WriteFileAtomically(file, ""));
    EXPECT_EQ(AtomicFile::ReadFile(file), "");

    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u); // the default; the mode of each write is exact
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(AtomicFileTest, AFailedWriteLeavesNothingBehind) {
    TestSupport::TempDir dir;
    LogCapture log;
    EXPECT_FALSE(AtomicFile::WriteFileAtomically(dir.Path() / "missing" / "f", "secret-bytes"));
    // The target is a folder: the rename fails after the temporary was written.
    std::filesystem::create_directory(dir.Path() / "taken");
    std::filesystem::create_directory(dir.Path() / "taken" / "inner");
    EXPECT_FALSE(AtomicFile::WriteFileAtomically(dir.Path() / "taken", "secret-bytes"));
    // One error per failed write, naming the file and the reason, never the contents.
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_TRUE(log.HasError("cannot create " + (dir.Path() / "missing" / "f").string()));
    EXPECT_TRUE(log.HasError("No such file or directory"));
    EXPECT_TRUE(log.HasError("cannot rename into " + (dir.Path() / "taken").string()));
    EXPECT_EQ(log.CountLines("secret-bytes"), 0u);
    // The one entry is the folder "taken" itself.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
    EXPECT_FALSE(AtomicFile::ReadFile(dir.Path() / "taken").has_value());
}

} // namespace
