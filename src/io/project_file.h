#pragma once

#include "io/ini_store.h"
#include "io/status.h"
#include "model/design.h"

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace io {

// A project file: one section "Default" with 66 keys, the texts of the main window's inputs and the two
// per-box angle arrays, written and read through the INI key store.

// The section every key of a project file lives in.
QString projectSection();

// The 66 keys in the order a save writes them and a load reads them: Text1..Text13, Text15, Text16, Text14,
// numcaixes, numzones, angle1..angle16, box1..box16, LastAngle1..LastAngle16.
const QStringList& projectKeys();

using ProjectEntry = IniEntry;

// The keys of the map's options, each written after the 66 only while its option differs from the default,
// so a design with the default options keeps the file it always had: MapStyle, Palette, Levels ("MIN:MAX"),
// Air ("T:RH", present only while the air is taken into account), EarHeight, and Model ("box") with
// FrequenciesPerBand, both present only while the map is computed box by box. Each box's GainN (dB), DelayN
// (ms) and PolarityN ("-") follow likewise, only for a box whose value is not the default.
const QStringList& mapOptionKeys();

// The option keys a save writes for these options, in the order of mapOptionKeys(); the others it removes.
std::vector<ProjectEntry> mapOptionEntries(const model::MapOptions& options, const QLocale& locale);

// The key after the option keys that holds the design's box type, as its box file's JSON on one line; written
// only for a type other than the classic box, so a classic design keeps the file it always had and opens on
// a machine that never saw the type's box file.
QString boxTypeKey();

// The entry a save writes for the type; none for the classic box, whose key a save takes out.
std::optional<ProjectEntry> boxTypeEntry(const model::BoxType& type);

// The drive keys a save writes for the design's boxes, box by box: GainN, DelayN and PolarityN for a box
// whose value is not the default.
std::vector<ProjectEntry> driveEntries(const model::Design& design, const QLocale& locale);
// The keys of the listener probes after the box type's, Probe1..Probe8, each "NAME:X:Y" with x and y in
// metres in the C form ("Mix:22.5:1.2"); written only for the probes the design has, so a design without
// probes keeps the file it always had.
const QStringList& probeKeys();

// The entries a save writes for the probes, Probe1 for the first; the other probe keys it takes out.
std::vector<ProjectEntry> probeEntries(const std::vector<model::Probe>& probes);

// A probe key's value read back: the name is all before the last two colons, which may itself hold colons;
// none when the name is empty or x or y is no finite number in the C form.
std::optional<model::Probe> probeFromText(const QString& text);

// The 66 keys with the values a save writes: the controls' texts as entered (Text14 as the last redraw left
// it), box N the inclination anglescaixes(N) as it is held (a number in general form with up to 15 digits,
// or its text), LastAngleN the single LastAngle(N) in general form (up to 7 digits), numbers by the locale.
std::vector<ProjectEntry> projectEntries(const model::Design& design, const model::DesignFigures& figures,
                                         const QLocale& locale);

// Whether a save of one design would write what a save of the other writes, keys, options and all; found
// value by value, with no value written out where the two hold the same.
bool sameSavedForm(const model::Design& a, const model::DesignFigures& aFigures, const model::Design& b,
                   const model::DesignFigures& bFigures, const QLocale& locale);

// The bytes of a project file after saving the design over a file holding `existing`: the 66 writes applied
// in order, so a new file lists the keys in reverse and an old file keeps its order; then the keys of the
// options that differ from the defaults, and the other option keys taken out. Fails, naming the key, when a
// value cannot be stored.
// What a save does with characters a project file cannot hold (outside Windows-1252).
enum class UnheldCharacters {
    Refuse,         // the save fails, naming them
    NearestLetters, // each is written as its nearest plain letter, or "?"
};

// The characters of the values a save would write that a project file cannot hold, each once.
QStringList charactersProjectCannotHold(const model::Design& design, const model::DesignFigures& figures,
                                        const QLocale& locale);

Result<QByteArray> writeProject(const QByteArray& existing, const model::Design& design,
                                const model::DesignFigures& figures, const QLocale& locale,
                                UnheldCharacters unheld = UnheldCharacters::Refuse);

// Saves the design into the file at the path with a single replacement of the file.
Status saveProject(const QString& path, const model::Design& design, const model::DesignFigures& figures,
                   const QLocale& locale, UnheldCharacters unheld = UnheldCharacters::Refuse);

// What a project file gives the design, every value already checked.
struct ProjectContents
{
    model::IndexedFrom1<QString, 16> texts;                      // TextN as stored (Text14: the maximum tilt)
    QString boxCountText;                                        // numcaixes: the text of "Num. of Boxes"
    QString areaCountText;                                       // numzones: the text of "Number of areas"
    model::IndexedFrom1<QString, model::mostBoxes> angleTexts;   // angleN: the texts of the angle lists
    model::IndexedFrom1<QString, model::mostBoxes> anglescaixes; // boxN: degrees, kept as the stored text
    model::IndexedFrom1<float, model::mostBoxes> LastAngle;      // LastAngleN: degrees
    int boxCount = 1;                                            // numcaixes as a number, 1..16
    int areaCount = 1;                                           // numzones as a number, 1..3
    model::MapOptions mapOptions;                 // the defaults for every option key the file lacks
    model::BoxType box = model::classicBoxType(); // the classic box when the file has no BoxType
    model::IndexedFrom1<model::BoxDrive, model::mostBoxes>
        drives; // GainN, DelayN, PolarityN; defaults where missing
    std::vector<model::Probe> probes;             // Probe1.. in order, the keys the file has

    // Puts the texts, their numbers by the locale, the arrays and the options into the design; Text14 and
    // the counts are the window's.
    void applyTo(model::Design& design, const QLocale& locale) const;
};

// Reads and checks every value of a project file held in memory: Text1..Text13 and every angleN, boxN and
// LastAngleN must be numbers by the locale, numcaixes a whole number of boxes 1..16 and numzones of areas
// 1..3 (halves rounded to even), each option key present must hold one of its values, and a BoxType must
// be a box type as a box file gives it (the failure names the key and the field), and each probe key
// present must hold NAME:X:Y. The failure names the first bad key in the order of the file's keys, then of
// the option keys, the box type and the probes.
Result<ProjectContents> readProject(const QByteArray& content, const QLocale& locale);

// Reads the project file at the path once and checks it whole. A missing file is a failure, and so is a
// file whose section holds none of the project's keys (another program's, a binary, UTF-16 text).
Result<ProjectContents> loadProject(const QString& path, const QLocale& locale);

} // namespace io
