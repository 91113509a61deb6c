/*
 * Keeps the map options of the design and the controls that show them in step. A choice from a
 * list or the air switch goes to the document at once, while typed text stays in the controls
 * until takeOptionFields parses it into the design. showOptions goes the other way and refills the
 * controls from the design. The refusal methods judge the texts as they stand, and their answers
 * decide whether a map can be started. The legend is read from the colour scale of the map on show
 * instead.
 */
#include "model/locale_number.h"
#include "session/spl_session.h"

#include <algorithm>
#include <cmath>

namespace session {

namespace {

// The position of an item here is its index in the matching enum table below (mapStyles, palettes,
// levelModels). Reordering one without the other would store a different option than the one
// picked.
const QStringList mapStyleItems = {QStringLiteral("Class bands"), QStringLiteral("Level at each point")};
const QStringList paletteItems = {QStringLiteral("Classes"), QStringLiteral("Inferno"),
                                  QStringLiteral("Cividis")};

const QStringList levelModelItems = {QStringLiteral("Classic"), QStringLiteral("Box by box")};

// The order decides which refusal firstOptionRefusal reports when several fields are bad. A field
// left out would never keep a map from starting.
constexpr OptionField optionFields[] = {OptionField::LowestLevel, OptionField::HighestLevel,
                                        OptionField::Temperature, OptionField::Humidity,
                                        OptionField::EarHeight,   OptionField::Frequencies};

constexpr model::MapStyle mapStyles[] = {model::MapStyle::ClassBands, model::MapStyle::PointLevels};
constexpr model::MapPalette palettes[] = {model::MapPalette::Classes, model::MapPalette::Inferno,
                                          model::MapPalette::Cividis};
constexpr model::MapModel levelModels[] = {model::MapModel::Classic, model::MapModel::BoxByBox};

// A field's number within [low, high]; empty when the text is no such number.
std::optional<float> numberWithin(const QString& text, const QLocale& locale, float low, float high)
{
    // Both ends count as inside: with limits of 0 and 200, "0" and "200" pass and "200.5" does
    // not.
    const std::optional<float> value = model::parseSingle(text, locale);
    if (!value || *value < low || *value > high)
        return std::nullopt;
    return value;
}

} // namespace

OptionText& MapOptionControls::field(OptionField which)
{
    // The cast is sound because this overload is called on a non-const object; it keeps the
    // mapping of fields in one switch.
    return const_cast<OptionText&>(static_cast<const MapOptionControls*>(this)->field(which));
}

const OptionText& MapOptionControls::field(OptionField which) const
{
    switch (which) {
    case OptionField::LowestLevel:
        return lowestLevel;
    case OptionField::HighestLevel:
        return highestLevel;
    case OptionField::Temperature:
        return temperature;
    case OptionField::Humidity:
        return humidity;
    case OptionField::Frequencies:
        return frequencies;
    // Leaves the switch for the return after it, so that every path returns a field without a
    // default label.
    case OptionField::EarHeight:
        break;
    }
    return earHeight;
}

// Overwrites the text of every option field, so anything typed but not yet taken into the design
// is lost. It neither updates Command1 nor emits changed(); that is left to the callers.
void SplSession::showOptions()
{
    MapOptionControls& c = m_controls.options;
    c.mapStyle.items = mapStyleItems;
    const bool points = m_design.options.style == model::MapStyle::PointLevels;
    c.mapStyleText = mapStyleItems.at(points ? 1 : 0);
    // The bands are painted in the classes alone.
    c.palette.items = points ? paletteItems : QStringList{paletteItems.first()};
    // The palette's index in the table picks its text: Inferno is at 1, so the second item. A
    // palette missing from the table would give 3, past the last item.
    c.paletteText = paletteItems.at(
        static_cast<int>(std::find(std::begin(palettes), std::end(palettes), m_design.options.palette) -
                         std::begin(palettes)));
    // Only a continuous palette uses a level range, so the two level fields are open just then.
    // Without a stored range they are empty, which stands for the map's own range.
    const bool continuous = points && m_design.options.palette != model::MapPalette::Classes;
    c.lowestLevel = {m_design.options.levels ? model::formatGeneral(m_design.options.levels->min, m_locale)
                                             : QString(),
                     continuous};
    c.highestLevel = {m_design.options.levels ? model::formatGeneral(m_design.options.levels->max, m_locale)
                                              : QString(),
                      continuous};
    c.airAbsorption = m_design.options.air;
    c.temperature = {model::formatGeneral(m_design.options.celsius, m_locale), m_design.options.air};
    c.humidity = {model::formatGeneral(m_design.options.humidity, m_locale), m_design.options.air};
    // Remembered exactly as shown, so that takeOptionFields can tell an edited height from an
    // untouched one.
    m_shownEarHeight = model::shownLengthText(model::formatGeneral(m_design.options.earHeight, m_locale),
                                              m_lengthUnit, m_locale);
    c.earHeight = {m_shownEarHeight, true};
    c.levelModel.items = levelModelItems;
    const bool boxByBox = m_design.options.levelModel == model::MapModel::BoxByBox;
    c.levelModelText = levelModelItems.at(boxByBox ? 1 : 0);
    c.frequencies = {model::formatWhole(m_design.options.frequencies, m_locale), boxByBox};
}

void SplSession::setMapOptions(const model::MapOptions& options)
{
    m_document.setMapOptions(options);
    showMapOptions();
}

void SplSession::showMapOptions()
{
    showOptions();
    // A single filled level field does not close the button here; firstOptionRefusal catches that
    // when the map is started.
    m_controls.Command1.enabled = resolutionRefusal().isEmpty() && optionFieldsAccepted();
    emit changed();
}

void SplSession::chooseMapStyle(int index)
{
    if (index < 0 || index >= mapStyleItems.size())
        return;
    model::MapOptions options = m_design.options;
    options.style = mapStyles[index];
    // Class bands go with the class colours and no range, so both are reset. Coming back to points
    // therefore starts from Classes with empty level fields.
    if (options.style == model::MapStyle::ClassBands) {
        options.palette = model::MapPalette::Classes;
        options.levels.reset();
    }
    m_document.setMapOptions(options);
    showOptions();
    emit changed();
}

void SplSession::choosePalette(int index)
{
    // Checked against the list on show, not the whole table: under class bands it holds one item,
    // so index 1 is ignored although the table has three palettes.
    if (index < 0 || index >= m_controls.options.palette.items.size())
        return;
    model::MapOptions options = m_design.options;
    options.palette = palettes[index];
    if (options.palette == model::MapPalette::Classes)
        options.levels.reset();
    m_document.setMapOptions(options);
    showOptions();
    emit changed();
}

// Updates only the controls that depend on the model instead of calling showOptions, so text typed
// in the other fields survives.
void SplSession::chooseLevelModel(int index)
{
    if (index < 0 || index >= levelModelItems.size())
        return;
    model::MapOptions options = m_design.options;
    options.levelModel = levelModels[index];
    m_document.setMapOptions(options);
    MapOptionControls& c = m_controls.options;
    c.levelModelText = levelModelItems.at(index);
    // The count is the box-by-box model's alone; what was typed stays for when it comes back.
    c.frequencies.enabled = m_design.options.levelModel == model::MapModel::BoxByBox;
    // Opening or closing the count field changes which refusals apply: a typed "40" blocks the
    // start in the box-by-box model but not in the classic one.
    m_controls.Command1.enabled = resolutionRefusal().isEmpty() && optionFieldsAccepted();
    // A live map on its way is of the other model.
    m_liveMap.cancel();
    emit changed();
}

void SplSession::checkAirAbsorption(bool on)
{
    MapOptionControls& c = m_controls.options;
    c.airAbsorption = on;
    c.temperature.enabled = on;
    c.humidity.enabled = on;
    // The climate is taken when the fields hold one; the fields keep what was typed either way.
    model::MapOptions options = m_design.options;
    options.air = on;
    // Only the switch is stored here; the temperature and humidity reach the design through
    // takeOptionFields.
    m_document.setMapOptions(options);
    emit changed();
}

// Stores the text unchecked, so a half-typed number raises no warning; validateOption and the
// start of a map do the checking.
void SplSession::typeOption(OptionField which, const QString& text)
{
    m_controls.options.field(which).text = text;
    emit changed();
}

// An empty result means accepted. A disabled field is never refused, whatever text it still holds.
QString SplSession::optionRefusal(OptionField which) const
{
    const MapOptionControls& c = m_controls.options;
    const OptionText& field = c.field(which);
    if (!field.enabled)
        return {};
    switch (which) {
    case OptionField::LowestLevel:
    case OptionField::HighestLevel: {
        // Both empty: the range follows the map. One end alone is refused when the map is started.
        if (field.text.trimmed().isEmpty())
            return {};
        if (!numberWithin(field.text, m_locale, model::lowestLevel, model::highestLevel))
            return which == OptionField::LowestLevel
                       ? QStringLiteral("The lowest level must be a number from 0 to 200 dB")
                       : QStringLiteral("The highest level must be a number from 0 to 200 dB");
        // The two ends are compared only when the other is valid itself, so a bad text there is
        // blamed on its own field. With 90 as the lowest and 80 as the highest, each passes alone
        // and the pair is refused.
        const OptionText& other = which == OptionField::LowestLevel ? c.highestLevel : c.lowestLevel;
        const std::optional<float> otherValue =
            numberWithin(other.text, m_locale, model::lowestLevel, model::highestLevel);
        if (otherValue &&
            !model::parseLevelRange(c.lowestLevel.text + QLatin1Char(':') + c.highestLevel.text, m_locale))
            return QStringLiteral("The lowest level must be below the highest");
        return {};
    }
    case OptionField::Temperature:
        if (!numberWithin(field.text, m_locale, model::lowestCelsius, model::highestCelsius))
            return QStringLiteral("The temperature must be a number from -20 to 50 \u00b0C");
        return {};
    case OptionField::Humidity:
        if (!numberWithin(field.text, m_locale, model::lowestHumidity, model::highestHumidity))
            return QStringLiteral("The humidity must be a number from 0 to 100 %");
        return {};
    case OptionField::Frequencies:
        if (!model::parseFrequencies(field.text, m_locale))
            return QStringLiteral("The frequencies per band must be a whole number from 1 to 31");
        return {};
    case OptionField::EarHeight:
        break;
    }
    // The text is in the shown unit and is turned into the stored one before parsing, so one limit
    // of 3 m serves both units; in feet it is about 9.84.
    if (!model::parseEarHeight(model::storedLengthText(field.text, m_lengthUnit, m_locale), m_locale))
        return m_lengthUnit == model::LengthUnit::Metres
                   ? QStringLiteral("The ear height must be a number from 0 to 3 m")
                   : QStringLiteral("The ear height must be a number from 0 to %1 ft")
                         .arg(model::formatFeet(3, m_locale));
    return {};
}

bool SplSession::optionFieldsAccepted() const
{
    for (const OptionField which : optionFields)
        if (!optionRefusal(which).isEmpty())
            return false;
    return true;
}

QString SplSession::firstOptionRefusal() const
{
    for (const OptionField which : optionFields)
        if (const QString refusal = optionRefusal(which); !refusal.isEmpty())
            return refusal;
    // A range needs both ends.
    const MapOptionControls& c = m_controls.options;
    // The two tests differ exactly when one end is filled and the other blank. Asking one field's
    // enabled flag is enough, as showOptions sets both alike.
    if (c.lowestLevel.enabled &&
        c.lowestLevel.text.trimmed().isEmpty() != c.highestLevel.text.trimmed().isEmpty())
        return QStringLiteral(
            "Give both the lowest and the highest level, or neither for the map's own range");
    return {};
}

// validateOption calls this when one field is accepted while others may still be bad; value_or
// then keeps the design's number for those.
void SplSession::takeOptionFields()
{
    const MapOptionControls& c = m_controls.options;
    model::MapOptions options = m_design.options;
    // There is no fallback here: when the two texts give no range, as when both are blank, the
    // stored range is cleared.
    if (c.lowestLevel.enabled)
        options.levels =
            model::parseLevelRange(c.lowestLevel.text + QLatin1Char(':') + c.highestLevel.text, m_locale);
    if (c.airAbsorption) {
        options.celsius = model::parseSingle(c.temperature.text, m_locale).value_or(options.celsius);
        options.humidity = model::parseSingle(c.humidity.text, m_locale).value_or(options.humidity);
    }
    // In feet the shown text is rounded: taken back unedited it would move the height.
    if (m_lengthUnit == model::LengthUnit::Metres || c.earHeight.text != m_shownEarHeight)
        options.earHeight =
            model::parseEarHeight(model::storedLengthText(c.earHeight.text, m_lengthUnit, m_locale), m_locale)
                .value_or(options.earHeight);
    if (c.frequencies.enabled)
        options.frequencies =
            model::parseFrequencies(c.frequencies.text, m_locale).value_or(options.frequencies);
    // Unchanged options are not written, so leaving a field without an edit does not touch the
    // document.
    if (!(options == m_design.options))
        m_document.setMapOptions(options);
}

// Returns whether the focus may leave the field, not whether its text was accepted. The controls
// are updated and announced before the warning is shown.
bool SplSession::validateOption(OptionField which)
{
    const QString refusal = optionRefusal(which);
    m_controls.Command1.enabled =
        refusal.isEmpty() && optionFieldsAccepted() && resolutionRefusal().isEmpty();
    if (refusal.isEmpty())
        takeOptionFields();
    emit changed();
    if (!refusal.isEmpty())
        warn(refusal);
    // Only a text that is not a number at all keeps the focus, as in the resolution field; an empty level
    // field lets it go.
    const QString& text = m_controls.options.field(which).text;
    // "abc" keeps the focus, while "300" in a level field lets it go although refused, since
    // Command1 is then disabled.
    return refusal.isEmpty() || text.trimmed().isEmpty() || model::parseNumber(text, m_locale).has_value();
}

ActionResult SplSession::enterOption(OptionField which, const QString& text)
{
    typeOption(which, text);
    validateOption(which);
    // Asked again because validateOption's result is about the focus and would be true for a
    // refused "300".
    if (const QString refusal = optionRefusal(which); !refusal.isEmpty())
        return ActionResult::refused(refusal);
    return ActionResult::done();
}

MapLegend SplSession::mapLegend() const
{
    MapLegend legend;
    // Once a redraw has cleared the map, a bar would name levels nothing on screen has.
    if (!m_scale.continuous() || !m_mapFrame)
        return legend;
    legend.bar = true;
    for (int i = 0; i < 256; ++i)
        legend.colours.push_back(render::paletteColour(m_scale.palette, i));
    const double low = m_scale.min;
    const double span = static_cast<double>(m_scale.max) - low;
    // Marks every 10 dB over a wide range, closer over a narrow one; the ends alone under 1 dB.
    const double step = span >= 30 ? 10 : span >= 10 ? 5 : 1;
    // Such a span may hold no whole decibel to mark. Returning here also keeps a span of 0 out of
    // the division below.
    if (span < 1) {
        legend.ticks = {{0, model::formatGeneral(m_scale.min, m_locale) + QStringLiteral("dB")},
                        {1, model::formatGeneral(m_scale.max, m_locale) + QStringLiteral("dB")}};
        return legend;
    }
    // Starts at the first multiple of the step not below the minimum. From 82 to 117 dB the span
    // is 35 and the step 10, so the marks are 90, 100 and 110, the first at 8/35, about 0.23 of
    // the bar.
    for (double level = std::ceil(low / step) * step; level <= m_scale.max; level += step)
        legend.ticks.push_back(
            {(level - low) / span,
             model::formatWhole(static_cast<qint64>(level), m_locale) + QStringLiteral("dB")});
    return legend;
}

// Listed from the loudest class down. The labels are fixed texts and do not follow the locale,
// unlike the marks of the bar.
std::vector<LegendSwatch> levelClassSwatches()
{
    return {{qRgb(255, 0, 255), QStringLiteral(">130dB")}, {qRgb(255, 0, 0), QStringLiteral("120dB")},
            {qRgb(255, 255, 0), QStringLiteral("110dB")},  {qRgb(0, 255, 0), QStringLiteral("105dB")},
            {qRgb(0, 255, 255), QStringLiteral("100dB")},  {qRgb(0, 0, 192), QStringLiteral("95dB")},
            {qRgb(0, 0, 0), QStringLiteral("<95dB")}};
}

} // namespace session
