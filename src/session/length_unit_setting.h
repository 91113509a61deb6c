#pragma once

#include "model/length_unit.h"

class QSettings;

namespace session {

// The unit lengths are shown in, kept in the user's settings as a program setting, not in any project: the
// same file opens the same whichever unit the user reads it in. Made in app/ and handed to the window;
// without settings it lives only in memory, metres to start with.
class LengthUnitSetting
{
public:
    explicit LengthUnitSetting(QSettings* settings = nullptr);

    model::LengthUnit unit() const { return m_unit; }
    void setUnit(model::LengthUnit unit);

private:
    QSettings* m_settings;
    model::LengthUnit m_unit = model::LengthUnit::Metres;
};

} // namespace session
