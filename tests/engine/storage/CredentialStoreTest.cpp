/*
 * Stores secrets through CredentialStore in a temporary folder, then opens the store anew to see
 * what reached the disk. Besides the round trip, the tests fix the private modes of folder and
 * file, the handling of damaged files, and the rule that secrets stay out of the log. A store
 * reads its file when it is constructed, so modes, damage and log capture have to be set up before
 * that point.
 */
#include "engine/storage/CredentialStore.h"
#include "engine/Time.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace {

using Engine::CredentialStore;

// Keeps the permission bits and drops the file type. A path that cannot be examined gives 0, which
// matches none of the expected modes.
mode_t Mode(const std::filesystem::path& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

class CredentialStoreTest : public ::testing::Test {
protected:
    std::filesystem::path Folder() const { return m_dir.Path() / "secure"; }
    std::filesystem::path File() const { return Folder() / CredentialStore::FILE_NAME; }

    TestSupport::TempDir m_dir;
};

TEST_F(CredentialStoreTest, RoundTripAcrossARestartWithPrivateModes) {
    const mode_t oldMask = umask(0); // the modes must not depend on the caller's umask
    // Holds a line break, a zero byte and something like a pair of lengths, so a reader that split
    // on separators instead of counting bytes would go wrong. The length 21 keeps the text after
    // the zero byte.
    const std::string odd("line\nbreak\0nul 12 34\n", 21);
    {
        CredentialStore store(m_dir.Path());
        EXPECT_FALSE(store.Get("creationKey").has_value());
        EXPECT_TRUE(store.Set("creationKey", "s3cr3t"));
        EXPECT_TRUE(store.Set("token", odd));
        EXPECT_TRUE(store.Set("", "empty key"));
        EXPECT_TRUE(store.Set("to-delete", "x"));
        EXPECT_TRUE(store.Delete("to-delete"));
        EXPECT_TRUE(store.Delete("never-there"));
        EXPECT_EQ(store.FilePath(), File());
    }
    umask(oldMask);
    EXPECT_EQ(Mode(Folder()), 0700u);
    EXPECT_EQ(Mode(File()), 0600u);
    // Only the file itself: every temporary name was renamed into place.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder()), {}), 1);

    CredentialStore store(m_dir.Path());
    EXPECT_EQ(store.Get("creationKey"), "s3cr3t");
    EXPECT_EQ(store.Get("token"), odd);
    EXPECT_EQ(store.Get(""), "empty key");
    EXPECT_FALSE(store.Get("to-delete").has_value());
    EXPECT_TRUE(store.Set("creationKey", "rotated"));
    // Opens a second store while the first is still alive: Set has already written the file and
    // does not wait for the destructor.
    EXPECT_EQ(CredentialStore(m_dir.Path()).Get("creationKey"), "rotated");
}

TEST_F(CredentialStoreTest, WiderModesAreNarrowedOnOpen) {
    {
        CredentialStore store(m_dir.Path());
        store.Set("k", "v");
    }
    chmod(Folder().c_str(), 0755);
    chmod(File().c_str(), 0644);
    CredentialStore store(m_dir.Path());
    EXPECT_EQ(Mode(Folder()), 0700u);
    EXPECT_EQ(Mode(File()), 0600u);
    EXPECT_EQ(store.Get("k"), "v");
}

TEST_F(CredentialStoreTest, AnUnreadableFileIsMovedAsideWithoutLoggingItsContents) {
    // A fixed clock makes the time stamp in the name of the moved file predictable.
    Engine::Time::Reset(std::make_shared<Engine::ManualClock>(1767225600999));
    std::map<std::string, std::string, std::less<>> entries = {{"creationKey", "topsecret"}};
    const std::string good = CredentialStore::Encode(entries);
    ASSERT_EQ(CredentialStore::Decode(good), entries);
    // An entry starts with its key and value lengths: "creationKey" has 11 bytes and "topsecret"
    // 9, hence the "11 9" that the last case spoils.
    const std::string damaged[] = {
        good.substr(0, good.size() - 3),                         // cut short
        "garbage topsecret",                                     // no header
        good + "99999999999 1\n",                                // absurd length
        std::string(good).replace(good.find("11 9"), 4, "11 x"), // non-digit length
    };
    for (const std::string& bytes : damaged) {
        // A new folder per case, so no moved file from the previous one is present.
        TestSupport::TempDir dir;
        std::filesystem::create_directory(dir.Path() / "secure");
        const auto file = dir.Path() / "secure" / CredentialStore::FILE_NAME;
        std::ofstream(file, std::ios::binary) << bytes;

        // Has to exist before the store, because opening the file is what logs the error.
        LogCapture log;
        CredentialStore store(dir.Path());
        EXPECT_EQ(log.CountLines("topsecret"), 0u);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.HasError("moved aside")) << log.Lines().front();
        EXPECT_FALSE(store.Get("creationKey").has_value());
        EXPECT_TRUE(std::filesystem::exists(file.string() + ".corrupt-1767225600999"));
        EXPECT_TRUE(store.Set("creationKey", "fresh"));
        EXPECT_EQ(CredentialStore(dir.Path()).Get("creationKey"), "fresh");
    }
    Engine::Time::Reset(std::make_shared<Engine::SystemClock>());
}

TEST_F(CredentialStoreTest, CurrentStore) {
    CredentialStore::OpenCurrent(m_dir.Path()).Set("k", "v");
    EXPECT_EQ(CredentialStore::Current().Get("k"), "v");
    CredentialStore::CloseCurrent();
    // Reopening after the close reads the value from disk, not from the previous object.
    EXPECT_EQ(CredentialStore::OpenCurrent(m_dir.Path()).Get("k"), "v");
    CredentialStore::CloseCurrent();
}

} // namespace
