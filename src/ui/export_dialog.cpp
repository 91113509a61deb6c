/*
 * Asks for an export file together with the filter it was chosen under, and paints a plot widget
 * or its placeholder note.
 */
#include "ui/export_dialog.h"

#include <QFileDialog>
#include <QPainter>
#include <QWidget>

namespace ui {

std::optional<std::pair<QString, int>> chooseExportFile(QWidget* parent, const QStringList& filters)
{
    QString chosen;
    const QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("Export"), QString(),
                                                      filters.join(";;"), &chosen);
    if (path.isEmpty())
        return std::nullopt;
    // Picking the second of two filters gives 1; a filter text that is not in the list gives -1,
    // so check before indexing with it.
    return std::pair{path, static_cast<int>(filters.indexOf(chosen))};
}

void paintPlotArea(QWidget& widget, bool empty, const QString& note,
                   const std::function<void(QPainter&, const QRectF&)>& draw)
{
    QPainter painter(&widget);
    if (empty) {
        painter.fillRect(widget.rect(), Qt::white);
        painter.drawText(widget.rect(), Qt::AlignCenter, note);
        return;
    }
    draw(painter, QRectF(widget.rect()));
}

} // namespace ui
