#pragma once

#include <QString>

namespace session {

enum class MessageIcon {
    Critical,
    None,
};

// One modal message box: its title, its text, its icon and one OK button.
struct Message
{
    QString title;
    QString text;
    MessageIcon icon = MessageIcon::Critical;
};

// The answers to the question asked before unsaved changes would be lost.
enum class SaveAnswer {
    Save,
    Discard,
    Cancel,
};

// Where the windows' messages go: message boxes in the program, a recorder in tests, standard error in the
// batch tool. show() returns when the user has closed the box.
class MessageSink
{
public:
    virtual ~MessageSink();
    virtual void show(const Message& message) = 0;
    // A question with the buttons Save, Discard and Cancel; returns the user's answer. A sink that cannot ask
    // answers Cancel, so that nothing is lost.
    virtual SaveAnswer askToSave(const Message& question);
    // A question with a button that goes ahead (its text given) and Cancel; true when the user goes ahead.
    // A sink that cannot ask answers Cancel, so that nothing changes.
    virtual bool confirm(const Message& question, const QString& goAhead);
};

// The design warnings' title.
inline QString warningTitle()
{
    return QStringLiteral("Warning");
}

// The application's title: the caption of the file commands' failure messages.
inline QString applicationTitle()
{
    return QStringLiteral("SPL MAPPING");
}

} // namespace session
