#pragma once

#include "model/box_type.h"
#include "model/numeric.h"
#include "spl/grid.h"

#include <QPoint>
#include <QtGlobal>

#include <array>

namespace spl {

// The calculator's state: the chosen band, the array's case and totals, the near-field border and the map
// grid with every cell's flags, angle and level. Owned by the SPL window's session for the whole run of the
// program; every map computation rewrites it from the current design, except the band.
// A member added here joins one of the two lists in spl/cell_inputs.cpp, its figures (which tell when a
// map's cells may be kept) or what the cells never read; the build stops until it does.
struct CalculatorState
{
    // The band and the speed of sound, as the program starts.
    qint16 frequencia = 100;                             // Hz, centre of the chosen one-third-octave band
    qint16 velso = 345;                                  // m/s
    float landamig = model::toSingle(345.0 / (2 * 100)); // metres: half a wavelength, velso / (2 frequencia)

    // metres: the front face of the design's box type, as the array's case (CasInclinacio) takes it.
    float alturacaixa = model::classicBoxType().alturacaixa;
    float alturarray = 0;      // metres: height of the array, or of its straight part when curved
    float ycerclefresnel = 0;  // metres above the floor: the array's acoustic centre
    float SPLTotalFLAT = 0;    // dB: total level of a straight array
    float SPLTotalCURBAT = 0;  // dB: total level of a curved array
    float distanciaborder = 0; // metres from the array: end of the near field, 0 when there is none

    qint16 distanciamax = 200; // metres: the grid reaches 1.5 times this far
    qint16 tipusarray = 0;     // 1 straight, 2 straight and tilted, 3 curved, 4 curved and tilted

    // A curved array's geometry (cases 3 and 4).
    qint16 caixesrectes = 0;  // boxes after box 1 hanging straight before the first splay
    float alturarecta = 0;    // metres: height of the straight upper part
    qint16 caixescorbes = 0;  // boxes in the curved part
    float anglecorbat = 0;    // degrees: the curved part's splays summed
    float anglemigcorbat = 0; // degrees: the curved part's mean splay
    float ampladacorba = 0;   // metres: horizontal extent of the curved part
    float alturacorba = 0;    // metres: vertical extent of the curved part
    float radi = 0;           // metres: radius of the curved part

    float resolucioy = 0;   // metres: row height
    float resoluciox = 0;   // metres: column width
    qint16 filesamunt = 0;  // rows above the centre row
    qint16 filesavall = 0;  // rows from the centre row down
    qint16 numfiles = 0;    // rows, numbered from the top
    qint16 numcolumnes = 0; // columns, numbered from the array

    Grid<float> matriuX;          // metres: x of each cell's centre
    Grid<float> matriuY;          // metres: height of each cell's centre above the floor
    Grid<float> matriuSPL;        // dB: initial level
    Grid<float> matriuangle;      // degrees: angle seen from the acoustic centre
    Grid<qint16> matriuNField;    // 1: level from the boxes in the cell's first Fresnel zone
    Grid<qint16> matriuforaarray; // 1: within the near field but beside the array's height
    Grid<float> matriudB;         // dB: final level
    Grid<float> matriugradient;   // cells of each level class (columns 1..6) in each row

    // Pixels of Picture44: where the unturned map's upper-left, upper-right and lower-left corners go.
    std::array<QPoint, 3> puntsdesti{};
};

} // namespace spl
