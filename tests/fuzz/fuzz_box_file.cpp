/*
 * Feeds arbitrary bytes to the box file reader and checks what comes out. A refusal must carry a
 * description; an accepted type must have its values in range and survive being written in both
 * forms and read again. Either way the function returns 0, and the conditions go through require.
 */
#include "fuzz_box_file.h"

#include "fuzz_rule.h"
#include "io/box_file.h"

#include <QByteArray>

#include <cmath>

namespace {

// Both ends count as inside; NaN and infinities fail.
bool within(double value, double low, double high)
{
    return std::isfinite(value) && value >= low && value <= high;
}

} // namespace

int fuzzBoxFile(const std::uint8_t* data, std::size_t size)
{
    // The length is passed explicitly, so zero bytes inside the input do not cut it short.
    const QByteArray json(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const io::Result<model::BoxType> read = io::readBoxType(json);
    if (!read) {
        require(!read.description().isEmpty(), "a refusal says why");
        return 0;
    }
    const model::BoxType& type = read.value();
    // What the reader takes, every part of the program may compute with.
    require(!type.name.trimmed().isEmpty() && type.name.size() <= 100, "a name of 1 to 100 characters");
    require(within(type.alturacaixa, 0.05f, 1.5f) && within(type.fonscaixa, 0.05f, 2.0f), "sizes in range");
    require(within(type.alturaposterior, 0.0099f, type.alturacaixa), "rear height within the front");
    require(within(type.radiatingHeight, 0.01, 1.5), "radiating height in range");
    require(within(type.levelAt1m(), 80, 160), "level in range");
    for (const model::AngleRange& range : {type.splays, type.tilts})
        require(within(range.step, 0.01, 30) && within(range.start, 0, 90) && range.end >= range.start &&
                    (range.end - range.start) / range.step <= 1000.5,
                "angle ranges of at most a thousand steps");
    if (type.frame)
        require(!type.frame->pickPoints.empty() && type.frame->pickPoints.size() <= 200,
                "pick points counted");
    // Written again in either form, the type reads back as itself.
    for (const QByteArray& again : {io::boxFileText(type), io::compactBoxType(type)}) {
        const io::Result<model::BoxType> reread = io::readBoxType(again);
        require(reread.ok(), "a type read writes a file that reads");
        require(reread.value() == type, "a type reads back as itself");
    }
    return 0;
}
