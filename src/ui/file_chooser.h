#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace ui {

// Called once with the chosen file's path, or with nothing when the user cancelled.
using FileChosen = std::function<void(const std::optional<QString>& path)>;

// What the picture export's dialog answers: the file (nothing on a cancel) and its "Legend" check.
struct PictureFileChoice
{
    std::optional<QString> path;
    bool legend = true;
};
using PictureFileChosen = std::function<void(const PictureFileChoice& choice)>;

// Asks the user for a project file. The program shows the standard file dialogs; a test hands the window a
// chooser that answers at once with a prepared path or a cancel.
class FileChooser
{
public:
    virtual ~FileChooser();
    virtual void chooseFileToLoad(QWidget* parent, FileChosen done) = 0;
    virtual void chooseFileToSave(QWidget* parent, FileChosen done) = 0;
    // A file to export into: the standard save dialog with these name filters, the first one's suffix added
    // to a name typed without one ("Report (*.pdf)" adds ".pdf").
    virtual void chooseFileToExport(QWidget* parent, const QStringList& filters, FileChosen done);
    // The same dialog for a picture, with a "Legend" check below the file list, on when it opens.
    virtual void chooseFileToExportPicture(QWidget* parent, const QStringList& filters,
                                           PictureFileChosen done);
    // A box file to add to the box types ("Add Box File", the box files' filter), and the folder of the
    // user's types ("Folder of User Types", folders only).
    virtual void chooseBoxFile(QWidget* parent, FileChosen done);
    virtual void chooseFolder(QWidget* parent, FileChosen done);
};

// The standard open and save dialogs, shown window-modal over their parent with the project files' filter.
// The save dialog adds ".ini" to a name typed without an extension. Platform defaults otherwise: no title or
// start folder; the save dialog asks before replacing a file.
class FileDialogChooser final : public FileChooser
{
public:
    void chooseFileToLoad(QWidget* parent, FileChosen done) override;
    void chooseFileToSave(QWidget* parent, FileChosen done) override;
};

// The one entry of the file dialogs' filter list: its label, which names the pattern *.ini.
QString projectFileFilter();

} // namespace ui
