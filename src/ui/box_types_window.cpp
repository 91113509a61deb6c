/*
 * Lists the box types of its session and passes on the file or folder the user picks. The window
 * listens to no signal of the session, so each of the two actions ends by calling showState, which
 * rebuilds the whole list. Closing only hides the window, which keeps its widgets for the next
 * time.
 */
#include "ui/box_types_window.h"

#include "session/box_types_session.h"
#include "ui/file_chooser.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace ui {

// chooser is a reference to the caller's pointer and is read at each click, so a chooser put in
// its place later is the one used. The pointer itself has to outlive the window and must not be
// null at a click.
BoxTypesWindow::BoxTypesWindow(session::BoxTypesSession& session, FileChooser*& chooser, QWidget* owner)
    : QWidget(owner, Qt::Window)
    , m_session(session)
    , m_chooser(chooser)
{
    setObjectName(QStringLiteral("BoxTypes"));
    setWindowTitle(QStringLiteral("Box Types"));

    auto* caption = new QLabel(QStringLiteral("Types:"), this);
    m_types = new QListWidget(this);
    m_types->setObjectName(QStringLiteral("BoxTypeList"));
    m_types->setSelectionMode(QAbstractItemView::NoSelection);
    m_types->setMinimumSize(520, 140);
    caption->setBuddy(m_types);

    auto* folderCaption = new QLabel(QStringLiteral("Folder of user types:"), this);
    m_folder = new QLabel(this);
    m_folder->setObjectName(QStringLiteral("BoxTypeFolder"));
    m_folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(folderCaption);
    folderRow->addWidget(m_folder, 1);

    auto* addFile = new QPushButton(QStringLiteral("&Add box file\u2026"), this);
    addFile->setObjectName(QStringLiteral("AddBoxFile"));
    auto* chooseFolder = new QPushButton(QStringLiteral("C&hoose folder\u2026"), this);
    chooseFolder->setObjectName(QStringLiteral("ChooseBoxFolder"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Buttons with the action role raise neither accepted nor rejected, so the window stays open
    // after them; Close raises rejected.
    buttons->addButton(addFile, QDialogButtonBox::ActionRole);
    buttons->addButton(chooseFolder, QDialogButtonBox::ActionRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QWidget::hide);
    // Escape closes it, as it closes a dialog.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::hide);
    connect(addFile, &QPushButton::clicked, this, [this] {
        m_chooser->chooseBoxFile(this, [this](const std::optional<QString>& path) {
            // The optional goes on as it comes, empty too; what an empty one means is left to the
            // session.
            m_session.addFile(path);
            showState();
        });
    });
    connect(chooseFolder, &QPushButton::clicked, this, [this] {
        m_chooser->chooseFolder(this, [this](const std::optional<QString>& folder) {
            m_session.chooseFolder(folder);
            showState();
        });
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(m_types, 1);
    layout->addLayout(folderRow);
    layout->addWidget(buttons);
    showState();
}

void BoxTypesWindow::showState()
{
    // The first builtInCount lines have to be the program's own: with 2 of them among 5 lines,
    // rows 0 and 1 turn italic.
    const QStringList lines = m_session.lines();
    m_types->clear();
    m_types->addItems(lines);
    // The program's own types in italics, the user's as they are.
    for (int i = 0; i < m_session.builtInCount() && i < m_types->count(); ++i) {
        QFont font = m_types->item(i)->font();
        font.setItalic(true);
        m_types->item(i)->setFont(font);
    }
    const QString folder = m_session.folder();
    m_folder->setText(folder.isEmpty() ? QStringLiteral("none chosen") : folder);
}

} // namespace ui
