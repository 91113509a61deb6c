// The design as a document: its file, whether it holds unsaved changes, and the question before they are
// lost.
#include "session/principal_session.h"

#include <QFileInfo>

namespace session {

namespace {

QString documentName(const QString& path)
{
    return path.isEmpty() ? QString() : QFileInfo(path).fileName();
}

} // namespace

bool PrincipalSession::isModified() const
{
    return m_document.isModified();
}

QString PrincipalSession::windowTitle() const
{
    const QString caption = QStringLiteral("SPL MAPPING v.1.0");
    // Save is offered exactly while a design is open; before the first one there is nothing to name.
    const QString& path = m_document.path();
    if (path.isEmpty() && !m_controls.Save.enabled)
        return caption;
    const QString name = path.isEmpty() ? QStringLiteral("Untitled") : documentName(path);
    // The three-argument arg() fills all places in one pass, so a file name that itself contains
    // %1 stays intact. A modified new design reads "*Untitled – SPL MAPPING v.1.0".
    return QStringLiteral("%1%2 \u2013 %3")
        .arg(isModified() ? QStringLiteral("*") : QString(), name, caption);
}

// Kept lets the caller go on, whether the changes were saved, discarded or never there. ChooseFile
// means nothing is written yet: the design has no path, and the caller must get one.
UnsavedChanges PrincipalSession::askToKeepChanges()
{
    if (!isModified())
        return UnsavedChanges::Kept;
    const QString& path = m_document.path();
    const QString name = path.isEmpty() ? QStringLiteral("the new design") : documentName(path);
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
    if (path.isEmpty())
        return UnsavedChanges::ChooseFile;
    // A save that fails, or that the user declines at one of menuSave()'s questions, counts as
    // Cancelled, so the changes are not dropped.
    return saveToProjectFile() ? UnsavedChanges::Kept : UnsavedChanges::Cancelled;
}

bool PrincipalSession::saveToProjectFile()
{
    const QString path = m_document.path();
    return !path.isEmpty() && saveAs(path);
}

bool PrincipalSession::saveAs(const QString& path)
{
    return menuSave(path).isDone();
}

// No path means nothing was chosen, which is no failure. An export leaves the document's path,
// modified state and project stamp alone, so unsaved changes stay unsaved.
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
