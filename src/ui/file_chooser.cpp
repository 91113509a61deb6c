#include "ui/file_chooser.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QStringList>

namespace ui {

namespace {

// Opens the dialog window-modal; done hears the chosen file, or nothing on a cancel.
void openAndAnswer(QFileDialog* dialog, FileChosen done)
{
    // Custom folder icons come from a file inside each folder, which the dialog would open as it lists the
    // folder: a FIFO of that name would hold it. Files themselves are typed by name and kind, not opened.
    dialog->setOption(QFileDialog::DontUseCustomDirectoryIcons);
    dialog->setWindowModality(Qt::WindowModal);
    // finished() comes once for every way the dialog closes, so the command always hears back.
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, done = std::move(done)](int result) {
        const QStringList files = dialog->selectedFiles();
        if (result == QDialog::Accepted && !files.isEmpty())
            done(files.first());
        else
            done(std::nullopt);
    });
    dialog->open();
}

void showDialog(QWidget* parent, QFileDialog::AcceptMode mode, FileChosen done)
{
    auto* dialog = new QFileDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(mode);
    dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog->setNameFilter(projectFileFilter());
    // A name typed without an extension is saved as a project file all the same.
    if (mode == QFileDialog::AcceptSave)
        dialog->setDefaultSuffix(QStringLiteral("ini"));
    openAndAnswer(dialog, std::move(done));
}

// A dialog that opens what exists, deleted once closed.
QFileDialog* openDialog(QWidget* parent, const QString& title, QFileDialog::FileMode mode)
{
    auto* dialog = new QFileDialog(parent, title);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(mode);
    return dialog;
}

// The save dialog of an export with these name filters; the suffix added to a bare name follows the filter
// the user picks.
QFileDialog* exportDialog(QWidget* parent, const QStringList& filters)
{
    auto* dialog = new QFileDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilters(filters);
    auto suffixOf = [](const QString& filter) {
        const qsizetype star = filter.indexOf(QLatin1String("*."));
        return star < 0
                   ? QString()
                   : filter.mid(star + 2).section(QLatin1Char(')'), 0, 0).section(QLatin1Char(' '), 0, 0);
    };
    if (!filters.isEmpty())
        dialog->setDefaultSuffix(suffixOf(filters.first()));
    QObject::connect(dialog, &QFileDialog::filterSelected, dialog, [dialog, suffixOf](const QString& filter) {
        dialog->setDefaultSuffix(suffixOf(filter));
    });
    return dialog;
}

} // namespace

FileChooser::~FileChooser() = default;

void FileChooser::chooseFileToExport(QWidget* parent, const QStringList& filters, FileChosen done)
{
    openAndAnswer(exportDialog(parent, filters), std::move(done));
}

void FileChooser::chooseFileToExportPicture(QWidget* parent, const QStringList& filters,
                                            PictureFileChosen done)
{
    QFileDialog* dialog = exportDialog(parent, filters);
    // The platform's own dialog takes no widget of ours, so the check needs Qt's.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    auto* legend = new QCheckBox(QStringLiteral("&Legend"), dialog);
    legend->setObjectName(QStringLiteral("Legend"));
    legend->setChecked(true);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout()))
        grid->addWidget(legend, grid->rowCount(), 0, 1, grid->columnCount());
    // Tab from the file's name goes to the check, the one thing asked besides the name.
    if (auto* name = dialog->findChild<QWidget*>(QStringLiteral("fileNameEdit")))
        QWidget::setTabOrder(name, legend);
    // The check is read while the dialog, its parent, still exists: finished() comes before the deletion.
    openAndAnswer(dialog, [legend, done = std::move(done)](const std::optional<QString>& path) {
        done(PictureFileChoice{path, legend->isChecked()});
    });
}

void FileChooser::chooseBoxFile(QWidget* parent, FileChosen done)
{
    QFileDialog* dialog = openDialog(parent, QStringLiteral("Add Box File"), QFileDialog::ExistingFile);
    dialog->setNameFilters({QStringLiteral("Box files (*.json)"), QStringLiteral("All files (*)")});
    openAndAnswer(dialog, std::move(done));
}

void FileChooser::chooseFolder(QWidget* parent, FileChosen done)
{
    QFileDialog* dialog = openDialog(parent, QStringLiteral("Folder of User Types"), QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    openAndAnswer(dialog, std::move(done));
}

QString projectFileFilter()
{
    return QStringLiteral("Ficheros de datos(*.ini)");
}

void FileDialogChooser::chooseFileToLoad(QWidget* parent, FileChosen done)
{
    showDialog(parent, QFileDialog::AcceptOpen, std::move(done));
}

void FileDialogChooser::chooseFileToSave(QWidget* parent, FileChosen done)
{
    showDialog(parent, QFileDialog::AcceptSave, std::move(done));
}

} // namespace ui
