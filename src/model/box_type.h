#pragma once

#include "model/length_unit.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace model {

// An evenly stepped set of angles a box type allows, in degrees: start, start + step, ... up to end. Each
// angle is the number its list text stands for, so a text picked from a list and read back gives exactly the
// angle the list offered.
struct AngleRange
{
    double start = 0; // degrees
    double step = 1;  // degrees, > 0
    double end = 0;   // degrees, start + a whole number of steps

    // How many angles the range holds, start and end included.
    int count() const;
    // The i-th angle, i = 0..count() - 1, degrees.
    double angle(int i) const;
    // Whether the angle is one of the range's, exactly.
    bool allows(double degrees) const;
    // The range's angle nearest to the given one; of two as near, the smaller.
    double nearest(double degrees) const;
    // "start:step:end" in the C form ("0:0.5:10"), as the batch tool lists types.
    QString colonForm() const;

    friend bool operator==(const AngleRange& a, const AngleRange& b)
    {
        return a.start == b.start && a.step == b.step && a.end == b.end;
    }
};

// An angle as the angle lists show it: ASCII digits, as the lists always had, and the locale's decimal
// separator where the angle has a fraction ("2,5" in German); up to 15 significant digits. It reads back
// exactly by parseNumber under the same locale.
QString angleText(double degrees, const QLocale& locale);

// The texts of every angle in the range, in order.
QStringList angleTexts(const AngleRange& range, const QLocale& locale);

// The nominal centres of the one-third-octave bands a response correction is given for, Hz.
constexpr std::array<int, 21> thirdOctaveBandsHz = {100,  125,  160,  200,  250,  315,  400,
                                                    500,  630,  800,  1000, 1250, 1600, 2000,
                                                    2500, 3150, 4000, 5000, 6300, 8000, 10000};

// dB added to the box's on-axis level in each band of thirdOctaveBandsHz.
using ResponseCorrection = std::array<double, 21>;

// One point of a rigging frame a motor or a shackle may hang from.
struct PickPoint
{
    double position = 0;                       // metres along the frame from its front end
    double workingLoadLimit = 0;               // kg, with the maker's safety factor already in it
    std::optional<double> minimumBreakingLoad; // kg, where the maker states it

    friend bool operator==(const PickPoint& a, const PickPoint& b)
    {
        return a.position == b.position && a.workingLoadLimit == b.workingLoadLimit &&
               a.minimumBreakingLoad == b.minimumBreakingLoad;
    }
};

// The box's own mass: its weight and where its centre of gravity lies in the box's frame.
struct BoxMass
{
    double weight = 0;            // kg
    double centreBehindFront = 0; // metres behind the front face
    double centreBelowTop = 0;    // metres below the top of the front face

    friend bool operator==(const BoxMass& a, const BoxMass& b)
    {
        return a.weight == b.weight && a.centreBehindFront == b.centreBehindFront &&
               a.centreBelowTop == b.centreBelowTop;
    }
};

// The frame the hang is flown from, on top of box 1 at box 1's inclination.
struct RiggingFrame
{
    double weight = 0;                 // kg
    double centreFromFront = 0;        // metres along the frame from its front end
    double centreBelowTop = 0;         // metres below the frame's top
    double length = 0;                 // metres
    std::vector<PickPoint> pickPoints; // front to rear
    int mostBoxes = 0;                 // the most boxes the frame may carry
    double minimumSafetyFactor = 0;    // breaking load over load, at least; the user may ask for more

    friend bool operator==(const RiggingFrame& a, const RiggingFrame& b)
    {
        return a.weight == b.weight && a.centreFromFront == b.centreFromFront &&
               a.centreBelowTop == b.centreBelowTop && a.length == b.length && a.pickPoints == b.pickPoints &&
               a.mostBoxes == b.mostBoxes && a.minimumSafetyFactor == b.minimumSafetyFactor;
    }
};

// A loudspeaker type: the box the design hangs, its shape, the angles it allows and what it radiates. The
// dimensions are held in single precision, as the program has always held its box's; the acoustic figures in
// double. A value: the design holds a copy of the type it hangs.
struct BoxType
{
    QString name;
    float alturacaixa = 0;     // metres: height of the front face
    float fonscaixa = 0;       // metres: depth, front face to rear face
    float alturaposterior = 0; // metres: height of the rear face
    float anglefalca = 0;      // degrees the bottom panel turns up from the box's axis toward the rear
    AngleRange splays;         // degrees between a box and the one above it (boxes 2 on)
    AngleRange tilts;          // degrees of box 1's downward tilt, from 0
    // dB above 100 dB of the on-axis level at 1 m: held apart from the 100 dB because the classic map has
    // always added the two in this order (100 dB, then the box's own figure), and its levels must stay
    // bit for bit what they were. levelAt1m() gives the whole figure.
    double levelAbove100 = 0;
    double radiatingHeight = 0;                 // metres: height of the radiating surface on the front
    std::optional<ResponseCorrection> response; // none: flat
    std::optional<BoxMass> mass;                // none: the type has no rigging data
    std::optional<RiggingFrame> frame;          // none: the type has no frame

    // dB: the on-axis level at 1 m of one box.
    double levelAt1m() const { return 100 + levelAbove100; }

    friend bool operator==(const BoxType& a, const BoxType& b);
    friend bool operator!=(const BoxType& a, const BoxType& b) { return !(a == b); }
};

// The box the program has always known, exactly: the default type.
const BoxType& classicBoxType();

// Metres: the height of `boxes` boxes of the type stacked front face on front face, as the clearance under
// the stack has always been formed.
double stackHeight(const BoxType& type, int boxes);

// The types the program brings: the classic box first, then generic types from a compact 8-inch to a large
// 12-inch line box.
const std::vector<BoxType>& builtInBoxTypes();

// The built-in type of that name; none when no built-in type has it.
const BoxType* builtInBoxType(const QString& name);

// An angle choice a change of box type moved: the box (1 = box 1's tilt, then each box's splay from the one
// above) and the angle before and after, degrees.
struct AngleChange
{
    int box = 0;
    double from = 0;
    double to = 0;
};

// Fits a design's angle choices (box 1's tilt first, then the splays) to a type: each angle the type allows
// stays, any other becomes the nearest one the type allows. Returns what moved, by box.
std::vector<AngleChange> fitAngles(std::vector<double>& angles, const BoxType& type);

// What a change of box type says about the angles it moved, one box after another ("Box 3: 2,5 is now 2");
// empty when none moved. Angles in the angle lists' form.
QString angleChangesText(const std::vector<AngleChange>& changes, const BoxType& type, const QLocale& locale);

// One line of the batch tool's list of types: "NAME: front 0.32 m, splays 0:1:6, tilt 0:1:20, 127.0 dB at
// 1 m", numbers in the C form; in feet the front height with two decimals ("front 1.05 ft").
QString boxTypeLine(const BoxType& type, LengthUnit unit = LengthUnit::Metres);

} // namespace model
