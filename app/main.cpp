#include "model/design.h"
#include "session/box_type_library.h"
#include "session/length_unit_setting.h"
#include "session/message_sink.h"
#include "session/principal_session.h"
#include "session/recent_projects.h"
#include "session/recovery_copy.h"
#include "ui/message_box_sink.h"
#include "ui/principal.h"

#include <QApplication>
#include <QLocale>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

const char* const helpText =
    "Usage: splmapping [OPTION]... [FILE]\n"
    "Design a line array of loudspeakers for a hall and map the sound level it gives the audience.\n"
    "\n"
    "FILE is a project (.ini) to open at start; when it cannot be loaded, the program says why and starts\n"
    "with no design.\n"
    "\n"
    "  -h, --help     show this help and end\n"
    "  -v, --version  show the program's version and end\n"
    "\n"
    "Qt's own options (-platform, -style, ...) are taken as well. The batch tool splmap does the same work\n"
    "without a window.\n";

} // namespace

int main(int argc, char* argv[])
{
    // A save past the file-size limit then fails with its own error, which the window shows, instead of
    // ending the program with the design unsaved.
    std::signal(SIGXFSZ, SIG_IGN);

    // Answered before the application starts, so that they work where no display is reachable.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(helpText, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-v") == 0) {
            std::printf("splmapping %s\n", SPLMAPPING_VERSION);
            return 0;
        }
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(session::applicationTitle());
    QApplication::setApplicationVersion(QStringLiteral(SPLMAPPING_VERSION));

    model::Design design;
    ui::MessageBoxSink messages;
    QSettings settings(QStringLiteral("splmapping"), QStringLiteral("splmapping"));
    session::BoxTypeLibrary boxTypes(&settings);
    session::PrincipalSession principalSession(design, messages, QLocale::system());
    principalSession.offerBoxTypes(boxTypes.types());
    principalSession.setAsksBeforeOverwritingChanges(true);
    ui::Principal window(principalSession);
    window.setBoxTypeLibrary(boxTypes);
    messages.setOwner(&window);
    session::RecentProjects recent(&settings);
    window.setRecentProjects(recent);
    session::LengthUnitSetting lengthUnit(&settings);
    window.setLengthUnitSetting(lengthUnit);
    // This process's only window is window 1; other instances keep theirs under their own process number.
    session::RecoveryCopy recovery(
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation), 1,
        [&principalSession] { return session::recoveryState(principalSession); }, messages);
    window.show();

    // What is left once Qt has taken its own options: the project to open, if any. A design left unsaved
    // by an earlier run that ended abnormally is offered first, so that opening the file asks about it.
    const QStringList arguments = QApplication::arguments().mid(1);
    QTimer::singleShot(0, &window, [&window, &principalSession, &recovery, arguments] {
        session::followDocument(recovery, principalSession.document());
        session::offerRecovery(principalSession, recovery);
        if (!arguments.isEmpty())
            window.openProject(arguments.first());
    });
    const int status = QApplication::exec();
    recovery.discard();
    return status;
}
