#pragma once

#include "backend/JsonTable.h"
#include "core/BaseBehaviour.h"

#include <functional>

namespace Core::Utils {

// A uniquely named object that native code calls back once, by name, with a JSON text.
class NativeDelegate : public BaseBehaviour {
public:
    static constexpr const char* CONTAINER_NAME = "NativeDelegates";
    static constexpr const char* NAME_PREFIX = "NativeDelegate_";
    static constexpr const char* CALL_METHOD = "CallDelegateFromNative";
    static constexpr int MIN_ID = 100000;
    static constexpr int MAX_ID = 999998;
    static constexpr int MAX_EXTRA_DRAWS = 100;

    // The answer's object, or null when the answer was not a JSON object.
    using Action = std::function<void(const JsonTable* data)>;

    // None when no free name was found.
    static NativeDelegate* CreateNativeDelegate(Action action);

    // Runs the action once, then the delegate goes: an inactive object is no longer reached by name.
    void CallDelegateFromNative(const std::string& strData);

    Action deleg;
    bool invoked = false;
    int randomId = 0;

protected:
    void OnCreated() override;
};

} // namespace Core::Utils
