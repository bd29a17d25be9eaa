/*
 * Pins down what the debug helper leaves behind: logging and a failed assert store no logs and
 * turn on no debug flag, the numbering of one system list continues where the other ends, and
 * nested tables print as indented text.
 */
#include "core/Debugger.h"
#include "core/DorixSystems.h"
#include "core/SharedSystems.h"

#include <gtest/gtest.h>

namespace {

using Core::Debugging::Debugger;

TEST(DebuggerTest, LoggingLeavesNoTrace) {
    Debugger::Init(DorixSystems::MAX_SYSTEMS);
    Debugger::Log("hello", Debugger::ERROR, SharedSystems::SAVE_DATA);
    Debugger::Assert(false, "never raised");
    EXPECT_EQ(Debugger::GetSystemLogs(SharedSystems::SAVE_DATA), nullptr);
    EXPECT_FALSE(Debugger::IsImGuiDebugTurnedOn());
}

TEST(DebuggerTest, Tabs) {
    EXPECT_EQ(Debugger::GetTabs(3), "\t\t\t");
    EXPECT_EQ(Debugger::GetTabs(0), "");
    EXPECT_EQ(Debugger::GetTabs(-1), "");
}

TEST(DebuggerTest, ChannelNumbering) {
    EXPECT_EQ(SharedSystems::MAX_SYSTEMS, DorixSystems::DORIX_SERVER);
    EXPECT_EQ(DorixSystems::MAX_SYSTEMS, 47);
}

} // namespace

#include "backend/JSON.h"

namespace {

// Each nesting level adds one tab. A nested table starts on its own line below its key, while a
// list opens on the key's line and puts its items on lines of their own.
TEST(DebuggerTest, TableRenderingNestsTablesAndLists) {
    const JsonValue value = JSON::JsonDecode(R"({"a":"x","b":{"c":1},"d":[null,"y"]})");
    ASSERT_TRUE(value.IsTable());
    EXPECT_EQ(Debugger::ServerObjectAsString(*value.AsTable(), 0),
              "\n{\n\t\"a\" : \"x\",\n\t\"b\" : \n\t{\n\t\t\"c\" : 1\n\t},\n\t\"d\" : "
              "[\n\t\tnull,\n\t\t\"y\"\n\t]\n}");
}

} // namespace
