/*
 * Ties the File menu's load, save and export actions to the session. Where a path is needed, the
 * handler asks the current file chooser and goes on in a callback, which hands the answer to the
 * session. Loading first passes through whenChangesAreSafe, while exports leave that question out.
 */
#include "report/design_report.h"
#include "report/picture_area.h"
#include "session/coverage_session.h"
#include "session/principal_session.h"
#include "ui/file_chooser.h"
#include "ui/principal.h"

#include <QAction>
#include <QDate>

namespace ui {

void Principal::setFileChooser(FileChooser& chooser)
{
    m_fileChooser = &chooser;
}

void Principal::connectFileCommands()
{
    // Handlers read this pointer when triggered, so setFileChooser may replace it later without
    // reconnecting; called before this line, its choice would be overwritten.
    m_fileChooser = &m_fileDialogs;
    connect(Load, &QAction::triggered, this, [this] {
        whenChangesAreSafe([this] {
            m_fileChooser->chooseFileToLoad(
                this, [this](const std::optional<QString>& path) { m_session.menuLoad(path); });
        });
    });
    // A design that came from a file, or was saved into one, is saved there again; Save As asks.
    connect(Save, &QAction::triggered, this, [this] {
        // A failed save with a known project path opens no dialog; only a design without a path
        // goes on to ask.
        if (!m_session.saveToProjectFile() && m_session.projectPath().isEmpty())
            saveWithChosenFile({});
    });
    connect(m_saveAs, &QAction::triggered, this, [this] { saveWithChosenFile({}); });
    connect(m_exportReport, &QAction::triggered, this, [this] {
        m_fileChooser->chooseFileToExport(
            this, {QStringLiteral("Design report (*.pdf)")}, [this](const std::optional<QString>& path) {
                m_session.menuExport(path, [this](const QString& file) {
                    return report::writeDesignReport(m_session, file, QDate::currentDate());
                });
            });
    });
    connect(m_exportPicture, &QAction::triggered, this, [this] {
        m_fileChooser->chooseFileToExportPicture(
            this, {QStringLiteral("PNG image (*.png)"), QStringLiteral("SVG drawing (*.svg)")},
            [this](const PictureFileChoice& choice) {
                const report::PictureLegend legend =
                    choice.legend ? report::PictureLegend::Beside : report::PictureLegend::None;
                m_session.menuExport(choice.path, [this, legend](const QString& file) {
                    // The format follows from the file's name, not from the filter picked.
                    return report::writePictureArea(m_session, file, report::pictureFormatFor(file), legend);
                });
            });
    });
}

} // namespace ui
