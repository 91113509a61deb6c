#pragma once

#include "session/action_result.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace session {

class BoxTypeLibrary;
class PrincipalSession;

// File > "Box Types…" as data: the types the program knows, one line each with its figures, the folder of
// the user's types, and the two ways to bring more. Whatever the library gains, "Box type:" and the DATA
// window's list offer at once.
class BoxTypesSession
{
public:
    BoxTypesSession(BoxTypeLibrary& library, PrincipalSession& principal);

    // Every type, built-in ones first, as `splmap --box-types` lists them ("NAME: front 0.32 m, splays
    // 0:1:6, tilt 0:1:20, 127.0 dB at 1 m"), the front height in the window's length unit.
    QStringList lines() const;
    // How many of lines() are the program's own.
    int builtInCount() const;
    // The folder of the user's types; empty while none was chosen.
    QString folder() const;

    // "Add box file…" with the file the user chose (none: a cancel). A file that is refused, by a field out
    // of its range, a field missing or a built-in type's name, is shown with its message and nothing
    // changes.
    ActionResult addFile(const std::optional<QString>& path);
    // "Choose folder…" with the folder the user chose (none: a cancel): its types in place of the previous
    // folder's, the folder remembered for the next run. The files it refused are named in one message; the
    // others' types are added all the same.
    ActionResult chooseFolder(const std::optional<QString>& folder);

private:
    BoxTypeLibrary& m_library;
    PrincipalSession& m_principal;
};

} // namespace session
