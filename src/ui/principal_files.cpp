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
        m_fileChooser->chooseFileToLoad(
            this, [this](const std::optional<QString>& path) { m_session.menuLoad(path); });
    });
    connect(Save, &QAction::triggered, this, [this] {
        m_fileChooser->chooseFileToSave(
            this, [this](const std::optional<QString>& path) { m_session.menuSave(path); });
    });
}

} // namespace ui
