/*
 * Moves a design between the session and its project file. Saving asks about a file changed on
 * disk and about characters it cannot hold, writes, then marks the document saved; loading reads
 * the file completely before takeProject() replaces the design and reopens the controls. Both
 * finish by stamping the file, and mayOverwrite() compares that stamp at the next save to the same
 * path. File failures are shown to the user and also returned as refusals.
 */
#include "io/project_file.h"
#include "io/windows1252.h"
#include "session/principal_session.h"

#include <QFileInfo>

namespace session {

ActionResult PrincipalSession::fileFailure(const QString& description)
{
    m_messages.show({applicationTitle(), description, MessageIcon::None});
    return ActionResult::refused(description);
}

void PrincipalSession::showFileWarning(const io::Status& done)
{
    if (!done.warning().isEmpty())
        m_messages.show({applicationTitle(), done.warning(), MessageIcon::None});
}

bool PrincipalSession::mayOverwrite(const QString& path)
{
    // Only the design's own file is guarded; saving to another path passes without a question
    // here. Absolute paths make a relative and a full spelling of one file compare equal.
    if (!m_asksBeforeOverwritingChanges || !m_projectStamp || m_document.path().isEmpty() ||
        QFileInfo(path).absoluteFilePath() != QFileInfo(m_document.path()).absoluteFilePath())
        return true;
    // A file gone since is not overwritten: the save only puts it back.
    const std::optional<io::FileStamp> now = io::stampFile(path);
    if (!now || *now == *m_projectStamp)
        return true;
    const QString question = QStringLiteral("%1 has changed on disk since it was loaded or saved here. "
                                            "Overwrite it with this design?")
                                 .arg(QFileInfo(path).fileName());
    return m_messages.confirm({applicationTitle(), question, MessageIcon::None},
                              QStringLiteral("&Overwrite"));
}

ActionResult PrincipalSession::menuSave(const std::optional<QString>& path)
{
    if (!path)
        return ActionResult::done();
    if (!mayOverwrite(*path))
        return ActionResult::refused(QStringLiteral("The project file changed on disk"));
    // Characters the file cannot hold are not turned into "?" behind the user's back: they choose.
    io::UnheldCharacters unheld = io::UnheldCharacters::Refuse;
    if (const QStringList outside = io::charactersProjectCannotHold(m_design, m_figures, m_locale);
        !outside.isEmpty()) {
        QStringList nearest;
        for (const QString& character : outside)
            nearest << QStringLiteral("%1 as %2").arg(character, io::nearestWindows1252(character));
        const QString question =
            QStringLiteral("The project file cannot hold %1. Save them as the nearest plain "
                           "letters (%2)?")
                .arg(outside.join(QStringLiteral(", ")), nearest.join(QStringLiteral(", ")));
        if (!m_messages.confirm({applicationTitle(), question, MessageIcon::None},
                                QStringLiteral("Save as plain letters")))
            return ActionResult::refused(question);
        // Set only after the user agreed; saying no returns before anything is written, so the old
        // file stays as it was.
        unheld = io::UnheldCharacters::NearestLetters;
    }
    const io::Status saved = io::saveProject(*path, m_design, m_figures, m_locale, unheld);
    if (!saved)
        return fileFailure(saved.description());
    showFileWarning(saved);
    // Marked saved only after the write succeeded, so a failed save keeps the changes flagged. The
    // stamp is taken after the write, or this save would later look like a change made by someone
    // else.
    m_document.saved(*path);
    m_projectStamp = io::stampFile(*path);
    emit documentChanged();
    return ActionResult::done();
}

ActionResult PrincipalSession::menuLoad(const std::optional<QString>& path)
{
    if (!path)
        return ActionResult::done();
    // Every value is checked before the first one is taken, so a bad file leaves the design as it was.
    const io::Result<io::ProjectContents> project = io::loadProject(*path, m_locale);
    if (!project)
        return fileFailure(project.description());
    takeProject(project.value());
    m_document.loaded(*path);
    m_projectStamp = io::stampFile(*path);
    if (const QString disagreement = m_document.inclinationDisagreement(); !disagreement.isEmpty())
        m_messages.show({applicationTitle(), disagreement, MessageIcon::None});
    emit changed();
    return ActionResult::done();
}

// The stamp comes from the caller instead of being read now, so a file changed since that stamp
// was taken still brings up mayOverwrite()'s question.
void PrincipalSession::restoreDesign(const io::ProjectContents& project, const QString& projectPath,
                                     const std::optional<io::FileStamp>& stamp)
{
    takeProject(project);
    m_document.restored(projectPath);
    m_projectStamp = stamp;
    emit changed();
}

void PrincipalSession::takeProject(const io::ProjectContents& project)
{
    // The document takes the project first, since the angle lists and the redraw below read the
    // design.
    m_document.load(project);
    offerTypeAngles();
    m_controls.boxType.enabled = true;
    m_spl.setMapOptions(project.mapOptions);
    const int n = project.boxCount;
    const int a = project.areaCount;
    // With four boxes, Combo3[0] to Combo3[3] open and the rest close.
    for (int i = 0; i < model::mostBoxes; ++i)
        m_controls.Combo3[static_cast<std::size_t>(i)].enabled = i < n;
    for (int field : {1, 2, 3, 4, 13})
        m_controls.text(field).enabled = true;
    m_controls.Combo1.enabled = true;
    m_controls.Combo2.enabled = true;
    // The area groups carry fields 5 to 12, which the loop above leaves out. A count other than 1
    // or 2 opens both groups.
    if (a == 1) {
        Area2EnabledFalse();
        Area3EnabledFalse();
    } else if (a == 2) {
        Area2EnabledTrue();
        Area3EnabledFalse();
    } else {
        Area2EnabledTrue();
        Area3EnabledTrue();
    }
    DibuixarGeneral();
    m_controls.Command2.enabled = true;
    m_controls.Save.enabled = true;
}

} // namespace session
