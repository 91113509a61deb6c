/*
 * Switches the pointer to busy on construction and back on destruction, skipping both when given
 * null.
 */
#include "session/busy_pointer.h"

namespace session {

BusyPointer::~BusyPointer() = default;

BusyPointerGuard::BusyPointerGuard(BusyPointer* pointer)
    : m_pointer(pointer)
{
    if (m_pointer)
        m_pointer->showBusy();
}

BusyPointerGuard::~BusyPointerGuard()
{
    if (m_pointer)
        m_pointer->showDefault();
}

} // namespace session
