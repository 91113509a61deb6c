#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

class QPainter;
class QRectF;
class QWidget;

namespace ui {

// The standard save dialog titled "Export" offering these name filters: the path given and the index of the
// filter it was given under; none when the user cancelled.
std::optional<std::pair<QString, int>> chooseExportFile(QWidget* parent, const QStringList& filters);

// Paints a plot widget: the plot over its whole area through draw, or while there is none, the note on
// white.
void paintPlotArea(QWidget& widget, bool empty, const QString& note,
                   const std::function<void(QPainter&, const QRectF&)>& draw);

} // namespace ui
