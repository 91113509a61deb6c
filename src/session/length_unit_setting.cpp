#include "session/length_unit_setting.h"

#include <QSettings>

namespace session {

namespace {

QString settingsKey()
{
    return QStringLiteral("lengthUnit");
}

// The stored names, which outlive any reordering of the enumeration.
QString feetName()
{
    return QStringLiteral("feet");
}

} // namespace

LengthUnitSetting::LengthUnitSetting(QSettings* settings)
    : m_settings(settings)
{
    // Anything but "feet", a value another version wrote included, is the default.
    if (m_settings && m_settings->value(settingsKey()).toString() == feetName())
        m_unit = model::LengthUnit::Feet;
}

void LengthUnitSetting::setUnit(model::LengthUnit unit)
{
    m_unit = unit;
    if (m_settings)
        m_settings->setValue(settingsKey(),
                             unit == model::LengthUnit::Feet ? feetName() : QStringLiteral("metres"));
}

} // namespace session
