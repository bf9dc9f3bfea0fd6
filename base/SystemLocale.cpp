/*
 * Holds one process-wide locale behind a mutex; reads return a copy, so a caller's value does not
 * change when another thread replaces it.
 */
#include "base/SystemLocale.h"

#include <mutex>

namespace Base {
namespace {

struct State {
    std::mutex mutex;
    const QLocale captured = QLocale::system();
    // Declared after captured, since members initialise in declaration order and this one copies
    // it.
    QLocale current = captured;
};

State& state()
{
    static State instance;
    return instance;
}

// Captured during static initialisation, before anything can change it.
const bool capturedAtStart = (state(), true);

} // namespace

QLocale SystemLocale::get()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().current;
}

void SystemLocale::set(const QLocale& locale)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().current = locale;
}

void SystemLocale::reset()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().current = state().captured;
}

} // namespace Base
