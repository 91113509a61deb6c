#include "session/principal_session.h"
#include "ui/file_chooser.h"
#include "ui/principal.h"

#include <QAction>

namespace ui {

void Principal::setFileChooser(FileChooser& chooser)
{
    m_fileChooser = &chooser;
}

void Principal::connectFileCommands()
{
    m_fileChooser = &m_fileDialogs;
    connect(Load, &QAction::triggered, this, [this] {
        whenChangesAreSafe([this] {
            m_fileChooser->chooseFileToLoad(
                this, [this](const std::optional<QString>& path) { m_session.menuLoad(path); });
        });
    });
    // A design that came from a file, or was saved into one, is saved there again; Save As asks.
    connect(Save, &QAction::triggered, this, [this] {
        if (!m_session.saveToProjectFile() && m_session.projectPath().isEmpty())
            saveWithChosenFile({});
    });
    connect(m_saveAs, &QAction::triggered, this, [this] { saveWithChosenFile({}); });
}

} // namespace ui
