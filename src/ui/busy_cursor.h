#pragma once

#include "session/busy_pointer.h"

namespace ui {

// The application's busy pointer: the platform's wait cursor over every window of the program.
class BusyCursor final : public session::BusyPointer
{
public:
    void showBusy() override;
    void showDefault() override;
};

} // namespace ui
