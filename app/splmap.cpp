#include "splmap_start.h"

#include <QByteArray>
#include <QTextStream>

#include <dlfcn.h>
#include <limits.h>
#include <optional>
#include <unistd.h>

// The batch tool starts as a program of Qt Core alone: its usage, its help and its version are answered at
// once, and only a run loads the session, the pictures and the reports, whose libraries cost most of a short
// run's time to load. The run lives in a library next to the program in the build, and in the library folder
// under an installation.

namespace {

using Run = int (*)(int argc, char* argv[]);

// The folder of the program's own file.
QByteArray programFolder()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof path)
        return {};
    const QByteArray file(path, static_cast<int>(length));
    return file.left(file.lastIndexOf('/') + 1);
}

// The run's entry, or why it cannot be had.
Run loadRun(QString& problem)
{
    const QByteArray folder = programFolder();
    if (folder.isEmpty()) {
        problem = QStringLiteral("the program's own folder cannot be read");
        return nullptr;
    }
    for (const QByteArray& place : {QByteArray(), QByteArray(SPLMAP_RUN_FOLDER "/")}) {
        const QByteArray library = folder + place + "splmap-run.so";
        if (access(library.constData(), F_OK) != 0)
            continue;
        void* handle = dlopen(library.constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            problem = QString::fromLocal8Bit(dlerror());
            return nullptr;
        }
        if (void* entry = dlsym(handle, "splmapRun"))
            return reinterpret_cast<Run>(entry);
        problem = QString::fromLocal8Bit(dlerror());
        return nullptr;
    }
    problem = QStringLiteral("splmap-run.so is neither beside the program nor in %1")
                  .arg(QString::fromLocal8Bit(folder + SPLMAP_RUN_FOLDER));
    return nullptr;
}

} // namespace

int main(int argc, char* argv[])
{
    prepareBatchProcess();
    QString problem;
    Run run = nullptr;
    {
        QTextStream out(stdout);
        QTextStream err(stderr);
        batch::BatchCommand command;
        if (const std::optional<int> answered = answerCommandLine(argc, argv, out, err, command))
            return checkedStatus(*answered, out, err);
        run = loadRun(problem);
        if (!run) {
            err << "splmap: The batch run cannot be loaded: " << problem << Qt::endl;
            return checkedStatus(1, out, err);
        }
    }
    return run(argc, argv);
}
