/*
 * Checks how text resources are looked up under a root folder, how paths that climb out of it are
 * turned away, and which source decides the root. Each test runs on a temporary tree built by the
 * fixture, with one file placed beside the root as a target for escaping paths. The root is shared
 * through static calls, so the fixture sets it on entry and resets it on exit.
 */
#include "tests/support/LogCapture.h"

#include "engine/Resources.h"
#include "engine/TestWorld.h"
#include "engine/storage/Paths.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

using namespace Engine;

namespace {

void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

class TextResources : public ::testing::Test {
protected:
    TextResources() {
        m_root = m_dir.Path() / "resources";
        WriteFile(m_root / "Configs/Localisation/en.json", "{\"hello\":\"Hello\"}");
        WriteFile(m_root / "Configs/Plain.txt", "plain");
        WriteFile(m_root / "Configs/Exact", "exact");
        // Exact and Exact.json both exist, so reading "exact" back shows that the bare name is
        // tried before an extension is added.
        WriteFile(m_root / "Configs/Exact.json", "not this one");
        WriteFile(m_dir.Path() / "secret.json", "secret");
        Resources::SetRoot(m_root);
    }
    ~TextResources() override { Paths::Reset(); }

    TestSupport::TempDir m_dir;
    TestWorld m_world;
    std::filesystem::path m_root;
    LogCapture m_log;
};

TEST_F(TextResources, LoadsByNameThenWithExtensions) {
    EXPECT_EQ(Resources::LoadText("Configs/Localisation/en"), "{\"hello\":\"Hello\"}");
    EXPECT_EQ(Resources::LoadText("Configs/Plain"), "plain");
    EXPECT_EQ(Resources::LoadText("Configs/Exact"), "exact");
    EXPECT_EQ(Resources::LoadText("Configs/Localisation/EN"), std::nullopt);
    EXPECT_EQ(Resources::LoadText("Configs/Missing"), std::nullopt);
    // A folder is not a text.
    EXPECT_EQ(Resources::LoadText("Configs"), std::nullopt);
}

TEST_F(TextResources, RefusesPathsThatLeaveTheFolder) {
    // Without this file on disk, the nullopt below could mean "missing" rather than "refused".
    ASSERT_TRUE(std::filesystem::exists(m_root / "../secret.json"));
    const std::string absolute = m_dir.Str() + "/secret";
    for (const std::string& path :
         {std::string("../secret"), std::string("Configs/../../secret"), std::string(".."),
          std::string("/etc/hostname"), std::string("Configs\\..\\..\\secret"), std::string(), absolute}) {
        EXPECT_EQ(Resources::LoadText(path), std::nullopt) << path;
    }
    EXPECT_TRUE(m_log.HasError("refused \"../secret\""));
    // Dots inside a name are fine.
    WriteFile(m_root / "Configs/v1..2.txt", "dots");
    EXPECT_EQ(Resources::LoadText("Configs/v1..2"), "dots");
}

TEST_F(TextResources, RootComesFromSetRootThenTheEnvironmentThenTheBuild) {
    // Undoes the fixture's SetRoot, which would otherwise hide the default root.
    Paths::Reset();
    EXPECT_EQ(Resources::GetRoot(), std::filesystem::path(DORIX_RESOURCE_DIR).lexically_normal());
    Paths::Reset();
    ::setenv("DORIX_RESOURCE_DIR", m_root.c_str(), 1);
    EXPECT_EQ(Resources::GetRoot(), m_root);
    EXPECT_EQ(Resources::LoadText("Configs/Plain"), "plain");
    // The environment variable is still set here, so this shows an explicit root winning over it.
    Resources::SetRoot(m_dir.Path());
    EXPECT_EQ(Resources::GetRoot(), m_dir.Path());
    ::unsetenv("DORIX_RESOURCE_DIR");
    Paths::Reset();
}

} // namespace
