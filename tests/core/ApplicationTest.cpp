/*
 * Pins the application's version text and the order of dotted versions, with one table of cases
 * for each.
 */
#include "core/Application.h"

#include <gtest/gtest.h>

namespace {

using Core::Utils::Application;

TEST(ApplicationTest, VersionAtDepth) {
    EXPECT_EQ(Application::GetApplicationVersion(), "1.11.0.5042");
    // The depth is the number of dotted parts wanted: 0 still gives the first part, and 6 pads the
    // four real parts with zeros.
    const struct {
        int depth;
        const char* expected;
    } cases[] = {{0, "1"}, {1, "1"}, {2, "1.11"}, {4, "1.11.0.5042"}, {6, "1.11.0.5042.0.0"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Application::GetApplicationVersion(c.depth), c.expected) << c.depth;
    }
}

TEST(ApplicationTest, PrecedesVersion) {
    const struct {
        const char* version;
        const char* other;
        bool expected;
    } cases[] = {
        {"1.3.9", "1.4", true},  {"1.11.0.5042", "1.4", false},
        {"1.4", "1.4", false},   {"1.4", "1.4.1", true}, // a missing part counts as 0
        {"1.4.0", "1.4", false}, {"2", "10", true},      // numeric, not textual
        {"1.x", "1.4", false},                           // non-numeric parts never throw
        {"1.4", "1.b", false},
    };
    // Both versions go into the failure text, since the expected bool alone would not tell the
    // cases apart.
    for (const auto& c : cases) {
        EXPECT_EQ(Application::PrecedesVersion(c.version, c.other), c.expected)
            << c.version << " vs " << c.other;
    }
}

} // namespace
