// The design as a document: its file, whether it holds unsaved changes, and the question before they are
// lost.
#include "io/project_file.h"
#include "session/principal_session.h"

#include <QFileInfo>

namespace session {

namespace {

QString documentName(const QString& path)
{
    return path.isEmpty() ? QString() : QFileInfo(path).fileName();
}

} // namespace

void PrincipalSession::markUnmodified()
{
    m_savedDesign = m_design;
    m_savedFigures = m_figures;
    m_modifiedByRestore = false;
}

bool PrincipalSession::isModified() const
{
    // The title asks at every refresh: the two designs are compared value by value, with nothing written out
    // where they hold the same.
    return m_modifiedByRestore ||
           !io::sameSavedForm(m_design, m_figures, m_savedDesign, m_savedFigures, m_locale);
}

QString PrincipalSession::windowTitle() const
{
    const QString caption = QStringLiteral("SPL MAPPING v.1.0");
    // Save is offered exactly while a design is open; before the first one there is nothing to name.
    if (m_projectPath.isEmpty() && !m_controls.Save.enabled)
        return caption;
    const QString name = m_projectPath.isEmpty() ? QStringLiteral("Untitled") : documentName(m_projectPath);
    return QStringLiteral("%1%2 \u2013 %3")
        .arg(isModified() ? QStringLiteral("*") : QString(), name, caption);
}

UnsavedChanges PrincipalSession::askToKeepChanges()
{
    if (!isModified())
        return UnsavedChanges::Kept;
    const QString name =
        m_projectPath.isEmpty() ? QStringLiteral("the new design") : documentName(m_projectPath);
    const SaveAnswer answer = m_messages.askToSave(
        {applicationTitle(), QStringLiteral("Save changes to %1?").arg(name), MessageIcon::None});
    switch (answer) {
    case SaveAnswer::Discard:
        return UnsavedChanges::Kept;
    case SaveAnswer::Cancel:
        return UnsavedChanges::Cancelled;
    case SaveAnswer::Save:
        break;
    }
    if (m_projectPath.isEmpty())
        return UnsavedChanges::ChooseFile;
    return saveToProjectFile() ? UnsavedChanges::Kept : UnsavedChanges::Cancelled;
}

bool PrincipalSession::saveToProjectFile()
{
    return !m_projectPath.isEmpty() && saveAs(m_projectPath);
}

bool PrincipalSession::saveAs(const QString& path)
{
    return menuSave(path).isDone();
}

ActionResult PrincipalSession::menuExport(const std::optional<QString>& path, const ExportWriter& write)
{
    if (!path)
        return ActionResult::done();
    const io::Status written = write(*path);
    if (!written)
        return fileFailure(written.description());
    showFileWarning(written);
    return ActionResult::done();
}

} // namespace session
