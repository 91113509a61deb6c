#pragma once

namespace session {

// The application's mouse pointer while a long computation runs. The window program switches the
// platform's pointer; tests record the calls and the batch tool ignores them.
class BusyPointer
{
public:
    virtual ~BusyPointer();
    // The busy (hourglass) pointer.
    virtual void showBusy() = 0;
    // Back to the default pointer.
    virtual void showDefault() = 0;
};

// Shows the busy pointer for as long as it lives, so that every way out of a computation restores it.
// A null pointer is allowed: nothing is shown.
class BusyPointerGuard
{
public:
    explicit BusyPointerGuard(BusyPointer* pointer);
    ~BusyPointerGuard();
    BusyPointerGuard(const BusyPointerGuard&) = delete;
    BusyPointerGuard& operator=(const BusyPointerGuard&) = delete;

private:
    BusyPointer* m_pointer;
};

} // namespace session
