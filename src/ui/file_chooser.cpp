#include "ui/file_chooser.h"

#include <QFileDialog>

namespace ui {

namespace {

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

} // namespace

FileChooser::~FileChooser() = default;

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
