/*
 * Puts a rigging's weights, tilts and loads into lines of English text, with numbers in the
 * caller's locale and in metric or imperial units. Small helpers format one figure each; the
 * functions that build the lists join these lines and put the warnings last. Nothing is kept
 * between calls: loads and tilts are worked out again from the Rigging and the RiggingChoice. The
 * pick numbers in a choice count from 1 and must exist in the frame, since the lookups throw on
 * others.
 */
#include "model/rigging_text.h"

#include "model/length_unit.h"

#include <algorithm>
#include <cmath>

namespace model {

namespace {

// A figure to so many decimals; a value that rounds to nothing is written without a sign ("0.0", never
// "-0.0").
QString fixed(double value, int decimals, const QLocale& locale)
{
    // The limit is half of the last shown decimal: with one decimal -0.04 becomes 0 and reads
    // "0.0", while -0.06 keeps its sign and reads "-0.1".
    if (std::fabs(value) < 0.5 * std::pow(10.0, -decimals))
        value = 0;
    return locale.toString(value, 'f', decimals);
}

// A mass in kilograms, written in kilograms beside metres and in pounds beside feet.
QString kilograms(double value, const QLocale& locale, LengthUnit unit)
{
    // Converted before it is formatted, so that rounding and the test for zero apply to the unit
    // shown.
    return fixed(toShownWeight(value, unit), 1, locale) + QLatin1Char(' ') + weightUnitSymbol(unit);
}

// A length in metres as a bare number in the unit: three decimals of a metre, two of a foot.
QString lengthNumber(double value, const QLocale& locale, LengthUnit unit)
{
    return fixed(toShownLength(value, unit), unit == LengthUnit::Metres ? 3 : 2, locale);
}

// The value is in metres whatever the unit; with feet the text is in feet, despite the name.
QString metres(double value, const QLocale& locale, LengthUnit unit)
{
    return lengthNumber(value, locale, unit) + QLatin1Char(' ') + lengthUnitSymbol(unit);
}

// Takes a figure already in per cent, not a fraction: 51.2 gives "51 %".
QString percent(double value, const QLocale& locale)
{
    return fixed(value, 0, locale) + QStringLiteral(" %");
}

// Point counts from 1, the list from 0. Point 0 or one past the last makes at() throw
// std::out_of_range. The reference points into the rigging's own frame and must not outlive it.
const PickPoint& pickPoint(const Rigging& rigging, int point)
{
    return rigging.frame().pickPoints.at(static_cast<std::size_t>(point - 1));
}

// The two lines that depend on no choice of pick; the lists of figures start with them.
QStringList commonFigures(const Rigging& rigging, const QLocale& locale, LengthUnit unit)
{
    return {QStringLiteral("Total weight: ") + kilograms(rigging.totalWeight(), locale, unit),
            QStringLiteral("Centre of gravity: x %1, y %2")
                .arg(metres(rigging.centre().x(), locale, unit), metres(rigging.centre().y(), locale, unit))};
}

// Ends without punctuation, because riggingFigures continues the same line with the nearest pick
// point.
QString designPickFigure(const Rigging& rigging, const QLocale& locale, LengthUnit unit)
{
    return QStringLiteral("One point: pick at %1 from the frame's front")
        .arg(metres(rigging.pickForDesignTilt(), locale, unit));
}

// "4.5°, 0.5° more than designed"
QString tiltAgainstDesign(double tilt, double designTilt, const QLocale& locale)
{
    const double off = tilt - designTilt;
    const QString tiltText = fixed(tilt, 1, locale) + QStringLiteral("°");
    // The rounded texts are compared, not the numbers, so that no line says "0.0° more": a
    // difference of 0.04 either way reads "as designed", one of 0.06 reads "0.1° more".
    if (fixed(off, 1, locale) == fixed(0, 1, locale))
        return tiltText + QStringLiteral(", as designed");
    return QStringLiteral("%1, %2° %3 than designed")
        .arg(tiltText, fixed(std::fabs(off), 1, locale),
             off > 0 ? QStringLiteral("more") : QStringLiteral("less"));
}

QString safetyFigure(double factor, double minimum, const QLocale& locale)
{
    return QStringLiteral("Safety factor: %1 (minimum %2)")
        .arg(fixed(factor, 1, locale), fixed(minimum, 1, locale));
}

QStringList twoPointLoadFigures(const Rigging& rigging, const RiggingChoice& choice, const QLocale& locale,
                                LengthUnit unit)
{
    const std::optional<TwoPointHang> hang = rigging.twoPoints(choice.front, choice.rear);
    // With a single pick point, front and rear can only be the same one, so the text names the
    // frame's limit; otherwise it names the order of the chosen picks.
    if (!hang)
        return {rigging.frame().pickPoints.size() < 2
                    ? QStringLiteral("Two points: the frame has one pick point")
                    : QStringLiteral("Two points: the front pick must lie ahead of the rear pick")};
    // The texts go into one arg() call, which fills the places in a single pass, so the per cent
    // signs they bring along are not taken for places.
    QStringList lines{
        QStringLiteral("Two points: front %1, rear %2")
            .arg(kilograms(hang->front.load, locale, unit), kilograms(hang->rear.load, locale, unit)),
        QStringLiteral("Utilisation: front %1, rear %2 of WLL")
            .arg(percent(hang->front.utilisation, locale), percent(hang->rear.utilisation, locale))};
    // Stays empty until a pick has a factor; value_or then lets that first factor stand against
    // itself. Factors of 6.1 and 5.2 give 5.2. A pick without a breaking load, or with no load
    // above zero, is passed over, and if neither has a factor the line is left out.
    std::optional<double> lowest;
    for (const PickLoad& pick : {hang->front, hang->rear})
        if (pick.safetyFactor)
            lowest = std::min(lowest.value_or(*pick.safetyFactor), *pick.safetyFactor);
    if (lowest)
        lines << safetyFigure(*lowest, choice.minimumSafetyFactor, locale);
    return lines;
}

QStringList boxCountWarnings(const Rigging& rigging, const QLocale& locale)
{
    // A frame hung with exactly its rated number of boxes gives no warning.
    if (rigging.boxCount() <= rigging.frame().mostBoxes)
        return {};
    return {QStringLiteral("the frame carries %1 boxes, more than the %2 it is rated for")
                .arg(locale.toString(rigging.boxCount()), locale.toString(rigging.frame().mostBoxes))};
}

// A pick's overload and its shortfall against breaking; who names the pick ("pick point 3", "the front pick
// (pick point 1)").
QStringList ratingWarnings(const Rigging& rigging, const PickLoad& pick, const QString& who,
                           double minimumSafetyFactor, const QLocale& locale, LengthUnit unit)
{
    QStringList warnings;
    // pickLoad stored the point beside the load, so the ratings read here belong to the pick that
    // carries it.
    const PickPoint& point = pickPoint(rigging, pick.point);
    // Tested before rounding: 520 kg on a limit of 500 kg is 104 and warns, exactly 100 does not.
    if (pick.utilisation > 100)
        warnings << QStringLiteral("%1 carries %2, %3 of its working load limit of %4")
                        .arg(who, kilograms(pick.load, locale, unit), percent(pick.utilisation, locale),
                             kilograms(point.workingLoadLimit, locale, unit));
    // pickLoad sets a safety factor only where the pick has a minimum breaking load, which is why
    // that load can be dereferenced below. A factor equal to the minimum passes.
    if (pick.safetyFactor && *pick.safetyFactor < minimumSafetyFactor)
        warnings << QStringLiteral(
                        "%1 has a safety factor of %2, below the minimum %3 (breaking load %4, load %5)")
                        .arg(who, fixed(*pick.safetyFactor, 1, locale), fixed(minimumSafetyFactor, 1, locale),
                             kilograms(*point.minimumBreakingLoad, locale, unit),
                             kilograms(pick.load, locale, unit));
    return warnings;
}

QString pickPointName(int point, const QLocale& locale)
{
    return QStringLiteral("pick point ") + locale.toString(point);
}

// The prefix is added only when a list is put together; riggingFigures needs the bare texts to
// find repeated ones.
QStringList prefixed(const QStringList& warnings)
{
    QStringList lines;
    for (const QString& warning : warnings)
        lines << QStringLiteral("Warning: ") + warning;
    return lines;
}

} // namespace

RiggingChoice defaultRiggingChoice(const Rigging& rigging)
{
    // The mode keeps its default, one point.
    RiggingChoice choice;
    choice.pick = rigging.proposedPickPoint();
    choice.front = 1;
    // In a frame with one pick point this equals front, and twoPoints then gives no hang.
    choice.rear = static_cast<int>(rigging.frame().pickPoints.size());
    choice.minimumSafetyFactor = rigging.frame().minimumSafetyFactor;
    return choice;
}

QStringList riggingFigures(const Rigging& rigging, const RiggingChoice& choice, const QLocale& locale,
                           const QString& degreeUnit, LengthUnit unit)
{
    // Works on a copy whose pick is the proposed one, so that the one-point warnings match the
    // tilt printed here rather than the caller's pick. The two-point parts use the choice as
    // given.
    RiggingChoice proposed = choice;
    proposed.pick = rigging.proposedPickPoint();
    const OnePointHang one = rigging.onePoint(proposed.pick);
    QStringList lines = commonFigures(rigging, locale, unit);
    lines << designPickFigure(rigging, locale, unit) +
                 QStringLiteral("; nearest pick point %1 at %2 gives tilt %3%4")
                     .arg(locale.toString(proposed.pick),
                          metres(pickPoint(rigging, proposed.pick).position, locale, unit),
                          fixed(one.tilt, 1, locale), degreeUnit);
    lines << twoPointLoadFigures(rigging, choice, locale, unit);
    QStringList warnings = onePointWarnings(rigging, proposed, locale, unit);
    // Both ways report too many boxes in the same words; the comparison of texts keeps that
    // warning from appearing twice.
    for (const QString& warning : twoPointWarnings(rigging, choice, locale, unit))
        if (!warnings.contains(warning))
            warnings << warning;
    return lines << prefixed(warnings);
}

QStringList onePointFigures(const Rigging& rigging, const RiggingChoice& choice, const QLocale& locale,
                            LengthUnit unit)
{
    const int proposed = rigging.proposedPickPoint();
    QStringList lines = commonFigures(rigging, locale, unit);
    lines << designPickFigure(rigging, locale, unit);
    lines << QStringLiteral("Use pick point %1: tilt %2")
                 .arg(locale.toString(proposed),
                      tiltAgainstDesign(rigging.onePoint(proposed).tilt, rigging.designTilt(), locale));
    const OnePointHang chosen = rigging.onePoint(choice.pick);
    // Left out when the user's pick is the proposed one, whose tilt is already in the line above.
    if (choice.pick != proposed)
        lines << QStringLiteral("Pick point %1 chosen: tilt %2")
                     .arg(locale.toString(choice.pick),
                          tiltAgainstDesign(chosen.tilt, rigging.designTilt(), locale));
    // From here on the figures belong to the chosen pick, even where the proposed one differs.
    lines << QStringLiteral("Utilisation: %1 of WLL").arg(percent(chosen.pick.utilisation, locale));
    if (chosen.pick.safetyFactor)
        lines << safetyFigure(*chosen.pick.safetyFactor, choice.minimumSafetyFactor, locale);
    return lines << prefixed(onePointWarnings(rigging, choice, locale, unit));
}

// Where the two picks allow no hang, the load figures shrink to the reason and the warnings to the
// box count.
QStringList twoPointFigures(const Rigging& rigging, const RiggingChoice& choice, const QLocale& locale,
                            LengthUnit unit)
{
    return commonFigures(rigging, locale, unit) << twoPointLoadFigures(rigging, choice, locale, unit)
                                                << prefixed(twoPointWarnings(rigging, choice, locale, unit));
}

QStringList chosenFigures(const Rigging& rigging, const RiggingChoice& choice, const QLocale& locale,
                          LengthUnit unit)
{
    return choice.mode == PickMode::OnePoint ? onePointFigures(rigging, choice, locale, unit)
                                             : twoPointFigures(rigging, choice, locale, unit);
}

QStringList onePointWarnings(const Rigging& rigging, const RiggingChoice& choice, const QLocale& locale,
                             LengthUnit unit)
{
    QStringList warnings = boxCountWarnings(rigging, locale);
    const std::vector<PickPoint>& points = rigging.frame().pickPoints;
    // Searches for the smallest and greatest position instead of trusting the order of the list.
    // Dereferencing the results needs at least one pick point, which Rigging::of demands.
    const auto [first, last] =
        std::minmax_element(points.begin(), points.end(),
                            [](const PickPoint& a, const PickPoint& b) { return a.position < b.position; });
    const double needed = rigging.pickForDesignTilt();
    // A needed pick exactly on the first or last point is still within reach.
    if (needed < first->position || needed > last->position)
        warnings << QStringLiteral(
                        "the design's tilt needs a pick at %1 from the frame's front, beyond its pick "
                        "points (%2 to %3)")
                        .arg(metres(needed, locale, unit), lengthNumber(first->position, locale, unit),
                             metres(last->position, locale, unit));
    warnings << ratingWarnings(rigging, rigging.onePoint(choice.pick).pick,
                               pickPointName(choice.pick, locale), choice.minimumSafetyFactor, locale, unit);
    return warnings;
}

QStringList twoPointWarnings(const Rigging& rigging, const RiggingChoice& choice, const QLocale& locale,
                             LengthUnit unit)
{
    QStringList warnings = boxCountWarnings(rigging, locale);
    const std::optional<TwoPointHang> hang = rigging.twoPoints(choice.front, choice.rear);
    // The reason is given by twoPointLoadFigures, so only the box count is reported here.
    if (!hang)
        return warnings;
    // The front load has the sign of centreFromRear, hence the minus that makes the distance
    // positive. With 800 kg, picks 0.5 m apart and the centre 0.1 m behind the rear one, front is
    // -160 kg and rear 960 kg.
    if (hang->front.load <= 0)
        warnings << QStringLiteral(
                        "the front motor carries nothing: the centre of gravity lies behind the rear "
                        "pick (by %1; front %2)")
                        .arg(metres(-hang->centreFromRear, locale, unit),
                             kilograms(hang->front.load, locale, unit));
    // The mirror case, where centreFromFront is zero or more. The two loads add up to the total
    // weight, so with a positive weight at most one of these warnings appears.
    if (hang->rear.load <= 0)
        warnings << QStringLiteral(
                        "the rear motor carries nothing: the centre of gravity lies in front of the "
                        "front pick (by %1; rear %2)")
                        .arg(metres(hang->centreFromFront, locale, unit),
                             kilograms(hang->rear.load, locale, unit));
    const auto name = [&locale](const QString& which, int point) {
        return QStringLiteral("the %1 pick (%2)").arg(which, pickPointName(point, locale));
    };
    // A negative load has no safety factor and, on a positive limit, a negative utilisation, so
    // that pick adds no rating warning.
    warnings << ratingWarnings(rigging, hang->front, name(QStringLiteral("front"), choice.front),
                               choice.minimumSafetyFactor, locale, unit);
    warnings << ratingWarnings(rigging, hang->rear, name(QStringLiteral("rear"), choice.rear),
                               choice.minimumSafetyFactor, locale, unit);
    return warnings;
}

} // namespace model
