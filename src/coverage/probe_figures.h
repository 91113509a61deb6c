#pragma once

#include "field/probe_response.h"
#include "model/design.h"
#include "model/length_unit.h"

#include <QLocale>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <vector>

class QThreadPool;

namespace coverage {

// What the design's probes hear box by box: the probes as they were when computed, beside their responses.
struct ProbeFigures
{
    std::vector<model::Probe> probes;
    std::vector<field::ProbeResponse> responses; // one per probe, in the same order
    int band = 1000;                             // Hz: the band each box's level alone is given in
};

// Why the design's probes cannot be heard: a distance to floor or an angle that is no number, or a probe
// nearer a box's acoustic centre than field::nearestProbeDistance (named, with the box, the distance in the
// unit the user reads lengths in); empty when they can.
QString probeProblem(const model::Design& design, model::LengthUnit unit = model::LengthUnit::Metres,
                     const QLocale& locale = QLocale::c());
// The same where the design's hang is kept beside it (a document's).
QString probeProblem(const model::Design& design, const model::HangGeometry& hang,
                     model::LengthUnit unit = model::LengthUnit::Metres,
                     const QLocale& locale = QLocale::c());

// Why no probe can be heard in the design yet: a distance to floor or an angle that is no number; empty when
// they can.
QString probeHangProblem(const model::Design& design);

// Whether the probe may stand where it is in this design, whose hang has no probeHangProblem: empty, or why
// not, naming it and the box it is too near. The distance it must keep is worded in that unit: metres as
// the C form writes them, feet to the hundredth in the locale's form, as the probe table shows a place.
QString probePlaceProblem(const model::Design& design, const model::Probe& probe,
                          model::LengthUnit unit = model::LengthUnit::Metres,
                          const QLocale& locale = QLocale::c());
// The same in the design's hang as it is kept beside it.
QString probePlaceProblem(const model::HangGeometry& hang, const model::Probe& probe,
                          model::LengthUnit unit = model::LengthUnit::Metres,
                          const QLocale& locale = QLocale::c());

// The figures of every probe of the design, each box's level alone in the band of band Hz. The design must
// have no probeProblem. The threads share the work with the calling thread; none: the calling thread alone.
ProbeFigures computeProbes(const model::Design& design, int band, QThreadPool* threads = nullptr);
// The same where the design's hang is kept beside it.
ProbeFigures computeProbes(const model::Design& design, const model::HangGeometry& hang, int band,
                           QThreadPool* threads = nullptr);

// A point (metres) moved onto the listening line of the nearest audience area in use whose extent in x holds
// it and whose line at the ear height lies within reach metres of it: the map's ear height above the area,
// or seatedEar metres where the map has none. The point as it is when no area is that near.
QPointF snappedToAudience(const model::Design& design, QPointF point, double seatedEar, double reach);

// The lines the batch tool prints for each probe: where it is (in that unit, feet to the hundredth) and its
// arrivals' spread, then its level in each third-octave band, numbers in the C form.
QStringList probeTable(const ProbeFigures& figures, model::LengthUnit unit = model::LengthUnit::Metres);

// Milliseconds as the probes' tables show them, three decimals, C form.
QString millisecondsText(double seconds);

} // namespace coverage
