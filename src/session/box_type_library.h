#pragma once

#include "io/status.h"
#include "model/box_type.h"

#include <QString>
#include <QStringList>

#include <vector>

class QSettings;

namespace session {

// The loudspeaker types the program knows: the built-in ones, then the user's, read from box files in a
// folder the user chose (kept in the settings, so it outlives the run) and from single box files loaded in
// this run. Made in app/ and handed to the windows and the batch run; without settings the folder lives only
// in memory.
class BoxTypeLibrary
{
public:
    // Reads the folder the settings remember, if any.
    explicit BoxTypeLibrary(QSettings* settings = nullptr);

    // Built-in types first, then the user's in the order they came.
    const std::vector<model::BoxType>& types() const { return m_types; }
    // The type of that name; none when the library has no such type.
    const model::BoxType* find(const QString& name) const;

    QString folder() const { return m_folder; }
    // Reads every box file in the folder (in place of the previous folder's types) and remembers it. The
    // messages say which files were refused and why; the others' types are in the library.
    QStringList setFolder(const QString& folder);
    // What the last folder read refused, one message a file.
    const QStringList& folderProblems() const { return m_folderProblems; }

    // Reads one box file and adds its type; a type of the same name read before is replaced by it. A file
    // that cannot be read, or whose type bears a built-in type's name, is refused and nothing changes.
    io::Result<model::BoxType> addFile(const QString& path);

    // A type by its name, else by the box file at that path (added as addFile does): what the batch tool's
    // --box-type takes.
    io::Result<model::BoxType> resolve(const QString& nameOrPath);

private:
    // Adds the type unless a built-in type has its name; replaces a user type of the same name.
    io::Status add(const model::BoxType& type, const QString& path, bool replace);
    // Reads the folder's types in place of the user's types so far, without remembering it.
    void readFolder(const QString& folder);

    QSettings* m_settings;
    QString m_folder;
    std::vector<model::BoxType> m_types;
    QStringList m_folderProblems;
};

} // namespace session
