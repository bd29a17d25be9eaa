/*
 * Provides the shared hooks object, created with empty entries on first use.
 */
#include "settings/SettingsHooks.h"

namespace Tarvo {

SettingsHooks& SettingsHooks::Current() {
    static SettingsHooks s_hooks;
    return s_hooks;
}

} // namespace Tarvo
