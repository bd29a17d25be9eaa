/*
 * Checks where the engine puts its data, cache and resource folders, and which source wins when
 * several name one. The fixture points HOME at a temporary folder and clears the other variables,
 * so the default folders are created there and not in the user's real home. Paths keeps what it
 * has worked out, so the tests call Reset after changing a variable, whereas a value given through
 * a setter counts at once.
 */
#include "engine/storage/Paths.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

namespace {

using Engine::Paths;

// Saves and restores the variables the paths read, and forgets what Paths worked out.
class PathsTest : public ::testing::Test {
protected:
    static constexpr const char* VARIABLES[] = {"HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                                "DORIX_RESOURCE_DIR"};

    PathsTest() {
        for (const char* name : VARIABLES) {
            const char* value = std::getenv(name);
            // An unset variable is kept as nullopt and a set but empty one as "", so the
            // destructor can tell whether to restore or unset it.
            m_saved.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
        setenv("HOME", m_home.Str().c_str(), 1);
        Paths::Reset();
    }
    ~PathsTest() override {
        for (const auto& [name, value] : m_saved) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
        // The temporary home goes away right after this body, so a path worked out under it must
        // not reach the next test.
        Paths::Reset();
    }

    // The mask drops the file type and keeps the permission bits. A failed stat gives 0, so a
    // folder that was never created fails the comparison with 0700.
    static mode_t Mode(const std::filesystem::path& path) {
        struct stat info {};
        return stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
    }

    TestSupport::TempDir m_home;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

TEST_F(PathsTest, ResolveInsideRefusesEscapes) {
    const std::filesystem::path folder = "/data/dorix";
    const std::pair<std::string, const char*> accepted[] = {
        {"a.json", "/data/dorix/a.json"}, {"sub/b.txt", "/data/dorix/sub/b.txt"}, {"./c", "/data/dorix/c"},
        {"d//e", "/data/dorix/d/e"},      {"..hidden", "/data/dorix/..hidden"},   {"f..", "/data/dorix/f.."},
    };
    for (const auto& [name, expected] : accepted) {
        const auto resolved = Paths::ResolveInside(folder, name);
        ASSERT_TRUE(resolved.has_value()) << name;
        EXPECT_EQ(*resolved, std::filesystem::path(expected)) << name;
    }
    // "a/../b" would end inside the folder and is still refused, and so are names that come down
    // to the folder itself, such as "a/.." and ".". The explicit length 3 keeps the zero byte,
    // which would otherwise end the string at "a".
    const std::string refused[] = {
        "",  "..", "../x", "a/../../x", "a/..", "a/../b", "/etc/passwd", "//x", std::string("a\0b", 3),
        ".", "./",
    };
    for (const std::string& name : refused) {
        EXPECT_FALSE(Paths::ResolveInside(folder, name).has_value()) << '"' << name << '"';
    }
}

TEST_F(PathsTest, DataAndCacheFollowXdgThenHomeAndAreCreatedPrivate) {
    EXPECT_EQ(Paths::PersistentDataPath(), m_home.Path() / ".local/share/dorix");
    EXPECT_EQ(Paths::TemporaryCachePath(), m_home.Path() / ".cache/dorix");
    EXPECT_EQ(Mode(Paths::TemporaryCachePath()), 0700u);
    EXPECT_EQ(Mode(Paths::PersistentDataPath()), 0700u);

    TestSupport::TempDir xdg;
    setenv("XDG_DATA_HOME", (xdg.Str() + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (xdg.Str() + "/cache").c_str(), 1);
    Paths::Reset();
    EXPECT_EQ(Paths::PersistentDataPath(), xdg.Path() / "data/dorix");
    EXPECT_EQ(Paths::TemporaryCachePath(), xdg.Path() / "cache/dorix");
    EXPECT_EQ(Mode(xdg.Path() / "cache/dorix"), 0700u);

    // Relative values are ignored, as the XDG rules say.
    setenv("XDG_DATA_HOME", "relative/data", 1);
    setenv("XDG_CACHE_HOME", "relative/cache", 1);
    Paths::Reset();
    EXPECT_EQ(Paths::PersistentDataPath(), m_home.Path() / ".local/share/dorix");
    EXPECT_EQ(Paths::TemporaryCachePath(), m_home.Path() / ".cache/dorix");

    // The setters (--data-dir, tests) win and create the folder on first use.
    Paths::SetPersistentDataPath(xdg.Path() / "chosen/data");
    Paths::SetTemporaryCachePath(xdg.Path() / "chosen/cache");
    // Setting a path must not touch the disk; the folder appears when the getter is called below.
    EXPECT_FALSE(std::filesystem::exists(xdg.Path() / "chosen"));
    EXPECT_EQ(Paths::PersistentDataPath(), xdg.Path() / "chosen/data");
    EXPECT_EQ(Paths::TemporaryCachePath(), xdg.Path() / "chosen/cache");
    EXPECT_TRUE(std::filesystem::is_directory(xdg.Path() / "chosen/data"));
    EXPECT_EQ(Mode(xdg.Path() / "chosen/cache"), 0700u);
}

TEST_F(PathsTest, ResourcePathFromSetterThenEnvironmentThenBuild) {
    // The macro is the path fixed at build time. The environment variable of the same name is
    // cleared by the fixture, so the macro is the only source left here.
    EXPECT_EQ(Paths::ResourcePath(), std::filesystem::path(DORIX_RESOURCE_DIR).lexically_normal());
    setenv("DORIX_RESOURCE_DIR", "/opt/dorix/resources", 1);
    Paths::Reset();
    EXPECT_EQ(Paths::ResourcePath(), "/opt/dorix/resources");
    Paths::SetResourcePath("/elsewhere/res");
    EXPECT_EQ(Paths::ResourcePath(), "/elsewhere/res");
    EXPECT_FALSE(std::filesystem::exists("/opt/dorix/resources")); // read-only: never created
}

} // namespace
