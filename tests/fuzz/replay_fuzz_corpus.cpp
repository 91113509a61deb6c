/*
 * Runs stored inputs through the fuzz entries without a fuzzer. The first argument picks an entry
 * from the table by name, the second names a folder, and its files go to that entry one after
 * another. A broken rule aborts inside the entry; bad arguments exit with 2, an empty folder or an
 * unreadable file with 1.
 */
#include "fuzz_box_file.h"
#include "fuzz_command_line.h"
#include "fuzz_project_file.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstring>

namespace {

struct FuzzTarget
{
    const char* name;
    int (*entry)(const std::uint8_t*, std::size_t);
};

const FuzzTarget targets[] = {
    {"fuzz_project_file", fuzzProjectFile},
    {"fuzz_box_file", fuzzBoxFile},
    {"fuzz_command_line", fuzzCommandLine},
};

} // namespace

// Feeds every file of a target's corpus folder to its fuzz entry: a run that returns has broken no rule.
int main(int argc, char* argv[])
{
    const FuzzTarget* target = nullptr;
    for (const FuzzTarget& t : targets)
        if (argc == 3 && std::strcmp(argv[1], t.name) == 0)
            target = &t;
    if (!target) {
        // These names repeat the table's and must be kept in step with it.
        std::fprintf(stderr, "usage: %s fuzz_project_file|fuzz_box_file|fuzz_command_line corpus-folder\n",
                     argv[0]);
        return 2;
    }
    const QDir corpus(QString::fromLocal8Bit(argv[2]));
    const QStringList names = corpus.entryList(QDir::Files, QDir::Name);
    // A wrong path lists nothing either, so it fails here instead of passing with no input tried.
    if (names.isEmpty()) {
        std::fprintf(stderr, "no corpus files in %s\n", argv[2]);
        return 1;
    }
    for (const QString& name : names) {
        QFile file(corpus.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(name));
            return 1;
        }
        const QByteArray bytes = file.readAll();
        target->entry(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                      static_cast<std::size_t>(bytes.size()));
    }
    std::printf("%lld corpus files replayed\n", static_cast<long long>(names.size()));
    return 0;
}
