/*
 * Keeps one list of box types, the built-in ones at its head and the user's behind them, and looks
 * types up in it by name. A folder read and a single file both end in add, which guards the names.
 * They differ in what a repeated name does: a folder read starts the list afresh and keeps the
 * first file with a name, while a single file takes the place of an earlier user type. find
 * returns a pointer into the list, so it must not be kept across a later load.
 */
#include "session/box_type_library.h"

#include "io/box_file.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>

namespace session {

namespace {

const QString folderKey = QStringLiteral("boxTypes/folder");

bool isBuiltIn(const QString& name)
{
    return model::builtInBoxType(name) != nullptr;
}

} // namespace

BoxTypeLibrary::BoxTypeLibrary(QSettings* settings)
    : m_settings(settings)
    , m_types(model::builtInBoxTypes())
{
    if (m_settings) {
        const QString remembered = m_settings->value(folderKey).toString();
        // Refusals met in this read reach no caller; folderProblems() holds them until the next
        // folder read.
        if (!remembered.isEmpty())
            readFolder(remembered);
    }
}

const model::BoxType* BoxTypeLibrary::find(const QString& name) const
{
    for (const model::BoxType& type : m_types)
        if (type.name == name)
            return &type;
    return nullptr;
}

QStringList BoxTypeLibrary::setFolder(const QString& folder)
{
    readFolder(folder);
    if (m_settings)
        m_settings->setValue(folderKey, m_folder);
    return m_folderProblems;
}

void BoxTypeLibrary::readFolder(const QString& folder)
{
    m_folder = folder;
    // The previous folder's types go; so do those of single files, which a folder read starts afresh from.
    m_types = model::builtInBoxTypes();
    m_folderProblems.clear();
    for (const io::FolderBoxFile& file : io::loadBoxFolder(folder)) {
        if (!file.type) {
            m_folderProblems << file.type.description();
            continue;
        }
        if (const io::Status added = add(file.type.value(), file.path, false); !added)
            m_folderProblems << added.description();
    }
}

io::Result<model::BoxType> BoxTypeLibrary::addFile(const QString& path)
{
    const io::Result<model::BoxType> type = io::loadBoxFile(path);
    if (!type)
        return type;
    // The failed status becomes the result, so a name conflict reaches the caller the same way as
    // a file that could not be read.
    if (const io::Status added = add(type.value(), path, true); !added)
        return added;
    return type;
}

io::Result<model::BoxType> BoxTypeLibrary::resolve(const QString& nameOrPath)
{
    // A known name wins over a file that happens to be called the same. The type is returned as a
    // copy, which later loads do not disturb.
    if (const model::BoxType* type = find(nameOrPath))
        return *type;
    if (!QFileInfo::exists(nameOrPath))
        return io::Status::failure(
            QStringLiteral("There is no box type \"%1\", and no box file of that name").arg(nameOrPath));
    return addFile(nameOrPath);
}

io::Status BoxTypeLibrary::add(const model::BoxType& type, const QString& path, bool replace)
{
    const QString shown = QDir::toNativeSeparators(path);
    // Must come before the search below, which would find the built-in entry too and, with replace
    // set, overwrite it.
    if (isBuiltIn(type.name))
        return io::Status::failure(
            QStringLiteral("%1: \"%2\" is the name of a built-in type; give the box file's type another name")
                .arg(shown, type.name));
    const auto same = std::find_if(m_types.begin(), m_types.end(),
                                   [&](const model::BoxType& known) { return known.name == type.name; });
    if (same == m_types.end()) {
        m_types.push_back(type);
        return io::Status::success();
    }
    if (!replace)
        return io::Status::failure(
            QStringLiteral("%1: another box file of the folder already has the type \"%2\"")
                .arg(shown, type.name));
    *same = type;
    return io::Status::success();
}

} // namespace session
