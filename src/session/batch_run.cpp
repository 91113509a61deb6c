#include "session/batch_run.h"

#include "session/picture_area.h"
#include "session/principal_session.h"

#include <QImageWriter>

namespace session {

void StreamMessageSink::show(const Message& message)
{
    m_err << message.title << ": " << message.text << Qt::endl;
    ++m_count;
}

BatchRunner::BatchRunner(PrincipalSession& principal, const StreamMessageSink& messages, QTextStream& out,
                         QTextStream& err)
    : m_principal(principal)
    , m_messages(messages)
    , m_out(out)
    , m_err(err)
{
}

int BatchRunner::run(const std::vector<BatchAction>& actions)
{
    for (const BatchAction& action : actions)
        if (!apply(action))
            return 1;
    return 0;
}

bool BatchRunner::available(bool enabled, const QString& control)
{
    if (!enabled)
        m_err << "splmap: " << control
              << " is not available yet (start a design with --new or --load, then give --distance)"
              << Qt::endl;
    return enabled;
}

bool BatchRunner::typeAndLeave(int field, const QString& text)
{
    m_principal.typeText(QStringLiteral("Text%1").arg(field), text);
    if (!m_principal.validateField(field))
        return false;
    m_principal.leaveField(field);
    return true;
}

bool BatchRunner::fileCommand(const BatchAction& action)
{
    // The file commands report a failure only by their message box.
    const int before = m_messages.count();
    if (action.kind == BatchAction::Kind::Save)
        m_principal.menuSave(action.text);
    else
        m_principal.menuLoad(action.text);
    return m_messages.count() == before;
}

bool BatchRunner::writePng(const QString& path)
{
    QImageWriter writer(path, "png");
    if (!writer.write(renderPictureArea(m_principal))) {
        m_err << "splmap: " << path << ": " << writer.errorString() << Qt::endl;
        return false;
    }
    return true;
}

bool BatchRunner::apply(const BatchAction& action)
{
    using Kind = BatchAction::Kind;
    const PrincipalControls& controls = m_principal.controls();
    switch (action.kind) {
    case Kind::New:
        m_principal.menuNew();
        m_principal.newDesignOk();
        return true;
    case Kind::Load:
    case Kind::Save:
        return fileCommand(action);
    case Kind::Distance:
        return available(controls.Text13.enabled, QStringLiteral("\"Distance to floor\"")) &&
               typeAndLeave(13, action.text);
    case Kind::Boxes:
        if (!available(controls.Combo2.enabled, QStringLiteral("\"Num. of Boxes\"")))
            return false;
        m_principal.chooseBoxCount(action.number - 1);
        return true;
    case Kind::Angle: {
        const ListState& list = controls.Combo3[static_cast<std::size_t>(action.number - 1)];
        if (!available(list.enabled, QStringLiteral("The \"Angle\" list of box %1").arg(action.number)))
            return false;
        m_principal.chooseAngle(action.number, static_cast<int>(list.items.indexOf(action.text)));
        return true;
    }
    case Kind::Areas:
        if (!available(controls.Combo1.enabled, QStringLiteral("\"Number of areas\"")))
            return false;
        m_principal.chooseAreaCount(action.number - 1);
        return true;
    case Kind::Area: {
        // The area's fields in the order of the option: distance, length, Z1, Z2.
        const int first = 4 * (action.number - 1);
        const int fields[] = {first + 1, first + 4, first + 2, first + 3};
        for (int i = 0; i < 4; ++i) {
            const int field = fields[i];
            if (!available(controls.text(field).enabled, QStringLiteral("Area %1").arg(action.number)))
                return false;
            if (!typeAndLeave(field, action.parts.at(i)))
                return false;
        }
        return true;
    }
    case Kind::Project:
    case Kind::Customer:
        m_principal.typeText(
            action.kind == Kind::Project ? QStringLiteral("Text15") : QStringLiteral("Text16"), action.text);
        return true;
    case Kind::Png:
        return writePng(action.text);
    default:
        m_err << "splmap: " << action.option << " is not available in this build" << Qt::endl;
        return false;
    }
}

} // namespace session
