#pragma once

namespace Core::Utils {

// A manager type's quitting flag: once set, the type's instance is no longer created or re-created.
class ApplicationQuitting {
public:
    bool quitting = false;
};

} // namespace Core::Utils
