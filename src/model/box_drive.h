#pragma once

#include <QLocale>
#include <QString>

#include <optional>

namespace model {

// How one box of the hang is driven: what its channel adds to the type's level, how late it plays and
// whether it is wired inverted. Only the box-by-box model hears it; at the defaults a box plays as the
// type alone.
struct BoxDrive
{
    double gain = 0;       // dB, lowestGain..highestGain
    double delay = 0;      // milliseconds, 0..highestDelay
    bool inverted = false; // polarity -

    bool isDefault() const { return gain == 0 && delay == 0 && !inverted; }
    friend bool operator==(const BoxDrive& a, const BoxDrive& b)
    {
        return a.gain == b.gain && a.delay == b.delay && a.inverted == b.inverted;
    }
};

constexpr double lowestGain = -40;   // dB
constexpr double highestGain = 10;   // dB
constexpr double highestDelay = 100; // milliseconds

// A gain in dB or a delay in milliseconds by the locale, within its range; empty otherwise.
std::optional<double> parseGain(const QString& text, const QLocale& locale);
std::optional<double> parseDelay(const QString& text, const QLocale& locale);

} // namespace model
