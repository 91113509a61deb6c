/*
 * Turns the library's types into text and passes the two loading actions on to it, keeping no copy
 * of the list. After a load, offerBoxTypes hands the whole list to the principal session; a
 * refused single file returns before that step. A cancelled choice counts as done and shows no
 * message.
 */
#include "session/box_types_session.h"

#include "model/box_type.h"
#include "session/box_type_library.h"
#include "session/principal_session.h"

#include <QDir>

namespace session {

BoxTypesSession::BoxTypesSession(BoxTypeLibrary& library, PrincipalSession& principal)
    : m_library(library)
    , m_principal(principal)
{
}

QStringList BoxTypesSession::lines() const
{
    QStringList lines;
    for (const model::BoxType& type : m_library.types())
        lines << model::boxTypeLine(type, m_principal.lengthUnit());
    return lines;
}

int BoxTypesSession::builtInCount() const
{
    // The library's list begins with the built-in types, so the entries of lines() with an index
    // below this count are theirs.
    return static_cast<int>(model::builtInBoxTypes().size());
}

QString BoxTypesSession::folder() const
{
    return QDir::toNativeSeparators(m_library.folder());
}

ActionResult BoxTypesSession::addFile(const std::optional<QString>& path)
{
    if (!path)
        return ActionResult::done();
    const io::Result<model::BoxType> added = m_library.addFile(*path);
    if (!added) {
        m_principal.messages().show({warningTitle(), added.description(), MessageIcon::Critical});
        return ActionResult::refused(added.description());
    }
    m_principal.offerBoxTypes(m_library.types());
    return ActionResult::done();
}

ActionResult BoxTypesSession::chooseFolder(const std::optional<QString>& folder)
{
    if (!folder)
        return ActionResult::done();
    const QStringList problems = m_library.setFolder(*folder);
    // Comes before the look at the problems, because types from the accepted files are in the
    // library even when others were refused.
    m_principal.offerBoxTypes(m_library.types());
    if (problems.isEmpty())
        return ActionResult::done();
    const QString text =
        QStringLiteral("Some box files of the folder were refused:\n") + problems.join(QLatin1Char('\n'));
    m_principal.messages().show({warningTitle(), text, MessageIcon::Critical});
    // Done in spite of the message: the folder has been switched and remembered, whereas a refusal
    // in addFile leaves the library as it was.
    return ActionResult::done();
}

} // namespace session
