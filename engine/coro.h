#pragma once
// Maps the coroutine names to std or, on older standard libraries (the browser build's),
// to std::experimental, so the rest of the engine says engine::coro::... only.
#if __has_include(<coroutine>) && !defined(HAIRWHIP_EXPERIMENTAL_COROUTINES)
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::coro
#else
#include <experimental/coroutine>
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine::coro
#endif
