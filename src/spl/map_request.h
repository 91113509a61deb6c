#pragma once

#include "model/design.h"

#include <QRectF>
#include <QSize>
#include <QSizeF>

#include <atomic>
#include <memory>

class QThreadPool;

namespace spl {

// The frame a map is laid, turned and read in, as plain numbers: no picture is held, and the defaults are
// the main window's. The classic model shapes its cells after the map picture and turns its map about one
// of the picture's pixels, so these belong to its frame; the painting takes the same numbers from the
// pictures it paints.
struct MapView
{
    // The map picture's outer size in the main window's pixels, as the platform reports 11790 x 7317 twips:
    // not whole, and not the picture's 786 x 488 pixel image. The classic cells keep its proportions.
    QSizeF outer{786, 487.8};
    QSize pixels{786, 488};         // the map pictures' images, in pixels
    QRectF units{0, 0, 178, 212.4}; // the map pictures' user frame while a map is painted
    QSizeF sideUnits{118, 118};     // the side view's user width and height while a map is painted
};

// Everything a map computation reads besides the calculator's own state: the design (with its map options
// and the calculator's resolution), the figures of its last redraw and the frame of the map.
struct MapRequest
{
    model::Design design;
    model::DesignFigures figures;
    // Where the design's boxes hang, as its document built it for the design as it stands (not the last
    // redraw's), shared with the document and never changed; none: the computation works it out itself.
    std::shared_ptr<const model::HangGeometry> hang;
    MapView view;
    // Metres in the side view's frame: the map pictures' right edge (x) and top edge (height above the
    // floor), where a model whose grid ends at the picture ends it. The classic grid does not read them.
    double mapRight = 0;
    double mapTop = 0;
    // The threads that share the grid's rows with the calling thread (see forEachRow); none: the calling
    // thread alone. Any number of threads gives the same bits. Not owned; it must outlive the computation.
    QThreadPool* rowThreads = nullptr;
    // Set from another thread to give the computation up: the rows not yet started throw MapCancelled.
    // None: the computation always runs to its end. Not owned.
    const std::atomic<bool>* cancelled = nullptr;
};

// Thrown out of a computation whose request has been cancelled; the state's grid is then partly computed.
struct MapCancelled
{
};

// Throws MapCancelled when the request's computation has been given up; called as each row starts.
void throwIfCancelled(const MapRequest& request);

// Why a map could not be computed; the map is left as it was.
enum class MapProblem {
    None,
    // The distance to floor, the resolution or the angle of a box in use is not a number, or the box count
    // is outside 1..16.
    NotANumber,
    // The array hangs so low that the grid has no row at or below its acoustic centre, or the map's top edge
    // lies below its centre.
    ArrayBelowGrid,
    // The grid would have more cells than the program can hold.
    GridTooLarge,
};

// The hang of the request's design: the one it carries, or one worked out from the design where it carries
// none or one of another design.
std::shared_ptr<const model::HangGeometry> hangOf(const MapRequest& request);

// Whether every value the computation needs is a number and the box count is one the lists offer.
MapProblem checkDesignTexts(const MapRequest& request);

} // namespace spl
