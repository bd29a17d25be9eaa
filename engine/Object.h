#pragma once

#include <cstddef>
#include <memory>

namespace Engine {

// What game objects and components share: destruction and the liveness that Ref reads.
class Object {
public:
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Destroyed: its hooks have run and every Ref to it reads none. The memory itself is released
    // when the engine call in progress returns, so code still running on it does not crash.
    bool IsDestroyed() const { return m_destroyed; }
    // Its destruction has begun (hooks may still be running).
    bool IsBeingDestroyed() const { return m_destroying; }
    // Destroy() was called and the end of the frame has not come yet.
    bool IsDestroyPending() const { return m_destroyPending && !m_destroying; }

    // Deferred: processed with the deferred destructions at the end of the frame, or at the end of
    // the next frame when called outside one. Null and already destroyed objects are ignored.
    static void Destroy(Object* object);
    // At once: the hooks run now and every Ref reads none when this returns.
    static void DestroyImmediate(Object* object);
    // Runs the deferred destructions now (tests, shutdown).
    static void FlushPendingDestroys();
    static std::size_t PendingDestroyCount();

    // The handle Ref watches; expires when the object is destroyed.
    std::weak_ptr<const void> WeakToken() const { return m_token; }

protected:
    Object();

    // Runs the object's destruction; called at most once, inside an engine dispatch scope.
    virtual void DestroyNow() = 0;
    void MarkDestroying() { m_destroying = true; }
    // From here on every Ref reads none.
    void MarkDestroyed();
    // Keeps a detached object's memory until the outermost engine call returns.
    static void Bury(std::unique_ptr<Object> object);

private:
    friend class DispatchScope;
    friend class Application;

    static void ReleaseBuried();
    static void ClearPendingDestroys();

    std::shared_ptr<char> m_token;
    bool m_destroyPending = false;
    bool m_destroying = false;
    bool m_destroyed = false;
};

} // namespace Engine
