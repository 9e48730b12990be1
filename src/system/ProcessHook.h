#pragma once

#include <functional>
#include <mutex>
#include <utility>

// Every process-wide replaceable service (a presenter, a clock, a beeper, an
// opener, a failure injection, a registered window factory, the preferences in
// force) is a ProcessHook: installed with install(), put back to its default
// with reset(), and listed here so that one call puts every hook back. The test
// harness calls ProcessHooks::resetAll() after each test, so no test can leave a
// stand-in behind for the next.
//
// The convention:
// - A hook is a function-local static (or an inline static member) of the code
//   that reads it, so it exists, and registers, before its first use.
// - Its owner may offer a named setter where callers read better (setBeeper,
//   install), implemented on the hook; there is no other way to replace it and
//   no per-hook "reset for testing".
// - Start-up installs the real services once; tests install stand-ins and never
//   put them back by hand: the harness resets every hook after each test.
// - Process state that is no service but must not outlive a test either (the
//   log's level, warnings already given) registers a ProcessStateReset.
class ProcessHookBase
{
public:
    ProcessHookBase(const ProcessHookBase&) = delete;
    ProcessHookBase& operator=(const ProcessHookBase&) = delete;

    virtual void reset() = 0;

protected:
    ProcessHookBase();
    virtual ~ProcessHookBase();
};

class ProcessHooks
{
public:
    // Puts every hook of the process back to its default.
    static void resetAll();

private:
    friend class ProcessHookBase;
    static void add(ProcessHookBase* hook);
    static void remove(ProcessHookBase* hook);
};

// Process-wide state that a test may change but must not pass on: its reset
// function runs whenever every hook is reset.
class ProcessStateReset final : public ProcessHookBase
{
public:
    explicit ProcessStateReset(std::function<void()> reset) : m_reset(std::move(reset)) {}
    void reset() override
    {
        if (m_reset)
            m_reset();
    }

private:
    const std::function<void()> m_reset;
};

// A value (usually a std::function or a std::shared_ptr to an interface) that
// code reads with get() and that start-up or a test replaces. Reads and writes
// may come from any thread: get() hands out a copy taken under the lock.
template <typename T> class ProcessHook final : public ProcessHookBase
{
public:
    // A constructor of its own rather than a default argument: g++ cannot use a default argument
    // of a class template member while the enclosing class of an inline static hook is incomplete.
    ProcessHook() : ProcessHook(T{}) {}
    explicit ProcessHook(T defaultValue) : m_default(defaultValue), m_value(std::move(defaultValue)) {}

    T get() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_value;
    }

    // Installs a value; an empty one puts the default back.
    void install(T value)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (isEmpty(value))
            m_value = m_default;
        else
            m_value = std::move(value);
    }

    bool isDefault() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return sameAsDefault();
    }

    void reset() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_value = m_default;
    }

private:
    template <typename U> static auto emptyOf(const U& value, int) -> decltype(!value, bool())
    {
        return !value;
    }
    template <typename U> static bool emptyOf(const U&, long) { return false; }
    static bool isEmpty(const T& value) { return emptyOf(value, 0); }

    template <typename U> static auto equal(const U& a, const U& b, int) -> decltype(a == b, bool())
    {
        return a == b;
    }
    template <typename U> static bool equal(const U& a, const U& b, long)
    {
        // std::function cannot be compared: an empty default is the only one we can tell.
        return isEmpty(a) && isEmpty(b);
    }
    bool sameAsDefault() const { return equal(m_value, m_default, 0); }

    const T m_default;
    T m_value;
    mutable std::mutex m_mutex;
};
