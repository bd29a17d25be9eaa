/*
 * Tests reading and writing text files by name. Plain names are looked up in the persistent data
 * folder, which the fixture points at a temporary folder, and other forms take the folder as an
 * argument. The raw helpers bypass the tested class, so the exact bytes on disk can be set up and
 * checked.
 */
#include "core/FileUtils.h"

#include "engine/storage/Paths.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using Utils::FileUtils;

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::Paths::SetPersistentDataPath(m_dir.Path()); }
    void TearDown() override { Engine::Paths::Reset(); }

    // Binary mode keeps the bytes unchanged. The stream is a temporary, so the file is closed and
    // complete when the statement ends.
    void WriteRaw(const std::string& name, const std::string& bytes) {
        std::ofstream(m_dir.Path() / name, std::ios::binary) << bytes;
    }
    std::string ReadRaw(const std::string& name) {
        std::ifstream in(m_dir.Path() / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    TestSupport::TempDir m_dir;
};

TEST_F(FileUtilsTest, WritesUtf8WithoutAMarkAndReadsItBack) {
    // The text holds a two-byte and a four-byte UTF-8 character. The raw comparison proves that
    // nothing is put in front of them.
    ASSERT_TRUE(FileUtils::WriteTextFile("notes", "d\xc3\xa9s \xf0\x9f\x8e\xb2"));
    EXPECT_EQ(ReadRaw("notes"), "d\xc3\xa9s \xf0\x9f\x8e\xb2");
    EXPECT_EQ(FileUtils::ReadTextFile("notes"), "d\xc3\xa9s \xf0\x9f\x8e\xb2");
    // Overwriting replaces the whole text and leaves no temporary file behind.
    ASSERT_TRUE(FileUtils::WriteTextFile("notes", "x"));
    EXPECT_EQ(FileUtils::ReadTextFile("notes"), "x");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir.Path()), {}), 1);
    // An absolute path is used as given.
    EXPECT_EQ(FileUtils::ReadTextFile((m_dir.Path() / "notes").string()), "x");
}

TEST_F(FileUtilsTest, FallsBackToTheNameWithTxt) {
    WriteRaw("level.txt", "from txt");
    EXPECT_EQ(FileUtils::ReadTextFile("level"), "from txt");
    // Now both files exist, and the exact name wins over the one with .txt.
    WriteRaw("level", "exact");
    EXPECT_EQ(FileUtils::ReadTextFile("level"), "exact");
    // A folder of that name is not a file: the .txt file is read.
    std::filesystem::create_directory(m_dir.Path() / "folder");
    WriteRaw("folder.txt", "beside");
    EXPECT_EQ(FileUtils::ReadTextFile("folder"), "beside");
}

TEST_F(FileUtilsTest, MissingOrRefusedNamesGiveNothing) {
    std::filesystem::create_directory(m_dir.Path() / "sub");
    // A missing file, a folder, an empty name and paths that climb out of the data folder all read
    // as nullopt.
    for (const char* name : {"absent", "sub", "", "../outside", "sub/../../x"})
        EXPECT_EQ(FileUtils::ReadTextFile(name), std::nullopt) << name;
    EXPECT_FALSE(FileUtils::WriteTextFile("../outside", "x"));
    // Missing parent folders are not created; the write fails instead.
    EXPECT_FALSE(FileUtils::WriteTextFile("no/such/folder/file", "x"));
    // The folder form refuses an absolute path, unlike the plain read above.
    EXPECT_FALSE(FileUtils::WriteTextFile(m_dir.Path(), "/etc/absolute", "x"));
}

TEST_F(FileUtilsTest, ReadsAByteOrderMark) {
    WriteRaw("bom8", "\xef\xbb\xbfhi");
    EXPECT_EQ(FileUtils::ReadTextFile("bom8"), "hi");
    // The length is given because the UTF-16 text contains zero bytes, at which a plain literal
    // would be cut off.
    WriteRaw("bom16", std::string("\xff\xfeh\0i\0", 6));
    EXPECT_EQ(FileUtils::ReadTextFile("bom16"), "hi");
}

TEST_F(FileUtilsTest, FolderFormsStayInsideTheFolder) {
    TestSupport::TempDir other;
    ASSERT_TRUE(FileUtils::WriteTextFile(other.Path(), "a.txt", "in other"));
    // The .txt fallback works here too, and the next line shows that the file is not visible from
    // the data folder.
    EXPECT_EQ(FileUtils::ReadTextFile(other.Path(), "a"), "in other");
    EXPECT_EQ(FileUtils::ReadTextFile("a"), std::nullopt);
}

} // namespace
