#pragma once

#include "coverage/audience.h"
#include "coverage/grid_layout.h"
#include "coverage/map_frame.h"
#include "field/field_input.h"
#include "model/box_drive.h"
#include "model/box_type.h"
#include "model/design.h"
#include "model/hang_geometry.h"

#include <optional>
#include <vector>

namespace coverage {

// A hanging's angles, degrees as its lists hold them: box 1's tilt and the splay between each box and the
// next.
struct SplayAngles
{
    double tilt = 0;            // degrees, from the type's tilt list
    std::vector<double> splays; // degrees: [0] between boxes 1 and 2, one for each box after the first

    double splaySum() const;
    // Each box's absolute inclination, degrees positive down: the running sum of tilt and splays.
    std::vector<double> inclinations() const;
    // The angle choices in the order the lists hold them: the tilt, then each splay.
    std::vector<double> choices() const;

    friend bool operator==(const SplayAngles& a, const SplayAngles& b)
    {
        return a.tilt == b.tilt && a.splays == b.splays;
    }
};

// What the box-by-box judge reads of a design, as numbers in metres, seconds and dB: the caller converts
// the design, its options and the calculator's bands into this.
struct HangSetting
{
    model::BoxType type = model::classicBoxType();
    int boxes = 1;
    double hangingHeight = 0; // metres above the floor: the top of box 1's front face
    std::vector<AreaSpan> areas;
    double earHeight = 0; // metres above an area's line
    // Metres: the side of the box-by-box map's cells, in single precision as the map holds it, and the map
    // pictures' right and top edges in the side view's frame, where that map ends.
    float resolution = 0.3f;
    double mapRight = 0;
    double mapTop = 0;
    std::vector<field::BandOptions> bands;
    // How each box is driven: its gain, delay and polarity, as the design holds them.
    model::IndexedFrom1<model::BoxDrive, model::mostBoxes> drives;
};

// An audience point's level over the bands: the energy mean of their levels, dB.
struct PointLevel
{
    AudiencePoint point;
    double level = 0;
};

// The least-squares slope of the level against log2 of the distance along one area.
struct AreaSlope
{
    int area = 0;
    double slope = 0; // dB per doubling of distance
};

// How well a hang covers its audience, judged against a target slope t: at each audience point P,
// r(P) = L(P) - t log2(d(P) / d0), L the point's level, d its horizontal distance from the hanging point and
// d0 the nearest point's (at least 1 m).
struct SplayFigures
{
    int points = 0;
    double spread = 0; // dB: the largest r minus the smallest
    double q90q10 = 0; // dB: the 90th minus the 10th percentile of r, interpolated between order statistics
    double mean = 0;   // dB: the plain mean of L
    std::vector<AreaSlope> slopes; // one per area that has points, in area order
    int landed = 0;                // boxes whose ray lands on an audience area
    int boxes = 0;                 // boxes in use
};

// The figures of the levels against the target (dB per doubling, negative: falling toward the back); no
// points without levels. landed and boxes stay 0.
std::optional<SplayFigures> figuresOf(const std::vector<PointLevel>& levels, double target);

// The q-th quantile (0..1) of values, linear between order statistics: sorted v, h = (n - 1) q, the value
// v[floor h] + (h - floor h)(v[floor h + 1] - v[floor h]). values must not be empty.
double quantile(std::vector<double> values, double q);

// The area (1..) where the ray of a box, from the middle of its front face along its axis, first meets the
// line of an area between its ends; 0 when it meets the floor first or no area at all.
int rayLanding(const model::BoxPlacement& box, const std::vector<AreaSpan>& areas);

// Where that ray first meets an area's line or the floor, metres from the middle of the front face; empty
// when it meets neither.
std::optional<double> rayReach(const model::BoxPlacement& box, const std::vector<AreaSpan>& areas);

// Judges hangs of a setting with the box-by-box model: the audience points are the centres of the
// box-by-box map's columns within each area, at ear height; each is read in the cell the coverage lookup
// names for it, at that cell's centre by the map's own per-cell routine, in single precision as the map
// holds it, so that a hang's figures are those of its whole map read through the lookup. Points beyond the
// map are left out. Holds values only: usable from any thread once made.
class SplayJudge
{
public:
    explicit SplayJudge(HangSetting setting);

    const HangSetting& setting() const { return m_setting; }
    const std::vector<AudiencePoint>& points() const { return m_points; }

    model::HangGeometry hang(const SplayAngles& angles) const;
    // The area each box's ray lands on, box 1 first; 0 for a miss.
    std::vector<int> landings(const model::HangGeometry& hang) const;
    // Each audience point's energy mean over the bands, in the order of points(), as the sweeps average
    // the maps' single-precision levels.
    std::vector<PointLevel> levels(const model::HangGeometry& hang) const;
    // The same with the boxes driven otherwise than the setting says.
    std::vector<PointLevel>
    levels(const model::HangGeometry& hang,
           const model::IndexedFrom1<model::BoxDrive, model::mostBoxes>& drives) const;
    // The figures of the hang against the target, with its landings; empty without audience points.
    std::optional<SplayFigures> figures(const SplayAngles& angles, double target) const;
    std::optional<SplayFigures>
    figures(const SplayAngles& angles, double target,
            const model::IndexedFrom1<model::BoxDrive, model::mostBoxes>& drives) const;
    // The same for a hang made elsewhere, the design's own as its document holds it. The judge reads its
    // boxes where the angle choices place them (HangGeometry::aimed), never at the stored inclinations, so a
    // hang of the same type, height and choices gives the figures of hang(angles) to the bit.
    std::optional<SplayFigures>
    figures(const model::HangGeometry& hang, double target,
            const model::IndexedFrom1<model::BoxDrive, model::mostBoxes>& drives) const;

private:
    HangSetting m_setting;
    std::vector<AudiencePoint> m_points;
    GridLayout m_layout;
    MapFrame m_frame;
    std::vector<double> m_cellX; // metres: the centre of the cell each point is read at
    std::vector<double> m_cellY;
};

} // namespace coverage
