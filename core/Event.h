#pragma once

#include "engine/Object.h"

#include <atomic>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace Core::Events {

namespace Detail {
template <class M>
struct MemberClass;
template <class C, class R, class... A>
struct MemberClass<R (C::*)(A...)> {
    using type = C;
};
template <class C, class R, class... A>
struct MemberClass<R (C::*)(A...) const> {
    using type = const C;
};
} // namespace Detail

// A handler compared by (target, operation), so that the handler a listener passed to subscribe
// can be found again to unsubscribe. Member handlers are bound with Bind<&T::Method>(object);
// other callables carry an explicit owner token that plays the part of the target.
template <typename... Args>
class Delegate {
public:
    using Thunk = void (*)(void* target, const std::function<void(Args...)>* fn, Args... args);

    Delegate() = default;

    // The handler is identified by the method and the object as seen by the method's own class, so
    // binding through a subclass pointer finds the same handler.
    template <auto Method, typename T>
    static Delegate Bind(T* target) {
        using C = typename Detail::MemberClass<decltype(Method)>::type;
        C* self = target;
        Delegate d;
        d.m_target = const_cast<void*>(static_cast<const void*>(self));
        d.m_thunk = &MemberThunk<Method>;
        if constexpr (std::is_base_of_v<Engine::Object, std::remove_const_t<C>>) {
            // A destroyed game object or component is never called, even if it forgot to leave.
            d.m_life = self->WeakToken();
            d.m_watchesLife = true;
        }
        return d;
    }

    // A callable identified by owner (removal needs the same owner and the same key).
    static Delegate FromFunction(const void* owner, std::function<void(Args...)> fn, int key = 0) {
        Delegate d;
        d.m_target = const_cast<void*>(owner);
        d.m_thunk = &FunctionThunk;
        d.m_key = key;
        d.m_fn = std::make_shared<const std::function<void(Args...)>>(std::move(fn));
        return d;
    }

    void operator()(Args... args) const {
        if (m_watchesLife && m_life.expired()) {
            return;
        }
        m_thunk(m_target, m_fn.get(), args...);
    }
    explicit operator bool() const { return m_thunk != nullptr; }
    const void* Target() const { return m_target; }

    bool operator==(const Delegate& other) const {
        return m_target == other.m_target && m_thunk == other.m_thunk && m_key == other.m_key;
    }

private:
    template <auto Method>
    static void MemberThunk(void* target, const std::function<void(Args...)>*, Args... args) {
        using C = typename Detail::MemberClass<decltype(Method)>::type;
        (static_cast<C*>(target)->*Method)(args...);
    }
    static void FunctionThunk(void*, const std::function<void(Args...)>* fn, Args... args) { (*fn)(args...); }

    void* m_target = nullptr;
    Thunk m_thunk = nullptr;
    int m_key = 0;
    std::shared_ptr<const std::function<void(Args...)>> m_fn;
    std::weak_ptr<const void> m_life;
    bool m_watchesLife = false;
};

// One event of a bus: a list of handlers that any code may join or leave and that Send calls.
// Changes swap in a new list atomically; a send walks the list it read once, so handlers that
// subscribe or unsubscribe during a send do not change who that send calls. A handler that throws
// stops the send and the exception reaches the sender.
template <typename... Args>
class Event {
public:
    using Handler = Delegate<Args...>;
    using List = std::vector<Handler>;

    Event() : m_list(std::make_shared<const List>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Subscribe(const Handler& handler) {
        Update([&](List& list) { list.push_back(handler); });
    }

    // Removes the entry equal to handler that was added last; a handler not in the list changes
    // nothing.
    void Unsubscribe(const Handler& handler) {
        Update([&](List& list) {
            for (auto it = list.rbegin(); it != list.rend(); ++it) {
                if (*it == handler) {
                    list.erase(std::next(it).base());
                    return;
                }
            }
        });
    }

    template <auto Method, typename T>
    void Subscribe(T* target) {
        Subscribe(Handler::template Bind<Method>(target));
    }
    template <auto Method, typename T>
    void Unsubscribe(T* target) {
        Unsubscribe(Handler::template Bind<Method>(target));
    }

    void Send(Args... args) const {
        const std::shared_ptr<const List> snapshot = m_list.load();
        for (const Handler& handler : *snapshot) {
            handler(args...);
        }
    }

    size_t Count() const { return m_list.load()->size(); }
    bool Empty() const { return Count() == 0; }
    void Clear() { m_list.store(std::make_shared<const List>()); }

    void operator+=(const Handler& handler) { Subscribe(handler); }
    void operator-=(const Handler& handler) { Unsubscribe(handler); }

private:
    template <typename F>
    void Update(F&& change) {
        std::shared_ptr<const List> current = m_list.load();
        while (true) {
            auto next = std::make_shared<List>(*current);
            change(*next);
            std::shared_ptr<const List> replacement = std::move(next);
            if (m_list.compare_exchange_weak(current, replacement)) {
                return;
            }
        }
    }

    std::atomic<std::shared_ptr<const List>> m_list;
};

} // namespace Core::Events
