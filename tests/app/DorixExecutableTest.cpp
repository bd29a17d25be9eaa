#include "engine/storage/KeyValueStore.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

int RunDorix(const std::string& args) {
    const std::string command = std::string(DORIX_BINARY) + " " + args + " >/dev/null 2>&1";
    return std::system(command.c_str());
}

TEST(DorixExecutableTest, HeadlessRunsRecordThePermissionRequestOnce) {
    TestSupport::TempDir dir;
    const std::string data = (dir.Path() / "data").string();
    ASSERT_EQ(RunDorix("--headless --frames 3 --data-dir " + data), 0);
    ASSERT_EQ(RunDorix("--headless --frames 3 --data-dir " + data), 0);
    Engine::KeyValueStore store(dir.Path() / "data" / Engine::KeyValueStore::FILE_NAME);
    EXPECT_EQ(store.GetInt("permissions_asked"), 1);
}

TEST(DorixExecutableTest, BadArgumentsAreRefused) {
    for (const char* args : {"--frames", "--frames 0", "--frames x", "--bogus", "--data-dir"}) {
        EXPECT_NE(RunDorix(args), 0) << args;
    }
}

} // namespace
