/*
 * Checks a permission store shared by the whole process, which logs checks and requests and grants
 * a requested permission only after it has been told to.
 */
#include "platform/DevicePermissions.h"

#include <gtest/gtest.h>

namespace {

using Platform::DevicePermissions;

TEST(DevicePermissionsTest, RecordsRequestsAndGrantsOnlyWhenTold) {
    DevicePermissions::Reset();
    const std::string storage = DevicePermissions::WRITE_EXTERNAL_STORAGE;
    EXPECT_EQ(storage, "android.permission.WRITE_EXTERNAL_STORAGE");

    EXPECT_FALSE(DevicePermissions::HasPermission(storage));
    DevicePermissions::RequestPermission(storage);
    EXPECT_EQ(DevicePermissions::RequestedPermissions(), std::vector<std::string>{storage});
    EXPECT_FALSE(DevicePermissions::HasPermission(storage));
    // Both checks so far are logged, repeats included; the request between them adds no entry
    // here.
    EXPECT_EQ(DevicePermissions::CheckedPermissions(), (std::vector<std::string>{storage, storage}));

    DevicePermissions::SetGrantOnRequest(true);
    DevicePermissions::RequestPermission(storage);
    EXPECT_TRUE(DevicePermissions::HasPermission(storage));
    // The earlier refused request stays in the log beside the granted one.
    EXPECT_EQ(DevicePermissions::RequestedPermissions().size(), 2u);

    DevicePermissions::Reset();
    EXPECT_TRUE(DevicePermissions::RequestedPermissions().empty());
    // Reset takes back the grant as well as the logs.
    EXPECT_FALSE(DevicePermissions::HasPermission(storage));
    DevicePermissions::Grant("android.permission.CAMERA");
    EXPECT_TRUE(DevicePermissions::HasPermission("android.permission.CAMERA"));
    DevicePermissions::Revoke("android.permission.CAMERA");
    EXPECT_FALSE(DevicePermissions::HasPermission("android.permission.CAMERA"));
    // The state is static, so it is cleared again for whatever test runs next.
    DevicePermissions::Reset();
}

} // namespace
