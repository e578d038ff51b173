#pragma once

#include <QObject>
#include <functional>
#include <type_traits>
#include <utility>

namespace ui {
namespace detail {

// Call only inside a catch block: EAbort ends silently, every other exception (unknown ones
// included) goes to the application object's exception route.
void routeCurrentException() noexcept;

template <class F> struct Guarded
{
    mutable F f;

    template <class... A>
    auto operator()(A&&... args) const -> decltype(void(std::invoke(f, std::forward<A>(args)...)))
    {
        try {
            std::invoke(f, std::forward<A>(args)...);
        } catch (...) {
            routeCurrentException();
        }
    }
};

template <class Obj, class M> struct GuardedMember
{
    Obj* object;
    M method;

    template <class... A>
    auto operator()(A&&... args) const
        -> decltype(void(std::invoke(method, object, std::forward<A>(args)...)))
    {
        try {
            std::invoke(method, object, std::forward<A>(args)...);
        } catch (...) {
            routeCurrentException();
        }
    }
};

} // namespace detail

// Wraps a callable so that no exception leaves it: EAbort is swallowed silently, every other
// exception is handed to Application().HandleException.
template <class F> auto guarded(F&& callable)
{
    return detail::Guarded<std::decay_t<F>>{std::forward<F>(callable)};
}

// Connects a UI handler through the guard. The context object ends the connection when destroyed;
// a member-function handler is called on it. The sender's type follows from the signal, as in
// QObject::connect, so anything that converts to a pointer to the signal's class may be passed.
template <class Signal, class Context, class Handler>
QMetaObject::Connection
connectGuarded(const typename QtPrivate::FunctionPointer<Signal>::Object* sender, Signal signal,
               const Context* context, Handler&& handler,
               Qt::ConnectionType type = Qt::AutoConnection)
{
    if constexpr (std::is_member_function_pointer_v<std::decay_t<Handler>>) {
        using Obj = std::remove_const_t<Context>;
        return QObject::connect(
            sender, signal, context,
            detail::GuardedMember<Obj, std::decay_t<Handler>>{const_cast<Obj*>(context), handler},
            type);
    } else {
        return QObject::connect(sender, signal, context, guarded(std::forward<Handler>(handler)),
                                type);
    }
}

// Runs a callable at once through the guard; true when it finished without an exception.
template <class F> bool runGuarded(F&& callable) noexcept
{
    try {
        std::invoke(std::forward<F>(callable));
        return true;
    } catch (...) {
        detail::routeCurrentException();
        return false;
    }
}

} // namespace ui
