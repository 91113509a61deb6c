/*
 * Turns raw bytes into an argument list, reads it as a program reads argc and argv, then parses
 * what was read. Reading and parsing have their own rules, and a refusal by either ends the run
 * with 0. Rules go through require, which aborts, so returning at all means the ones reached have
 * held.
 */
#include "fuzz_command_line.h"

#include "batch/batch_script.h"
#include "fuzz_rule.h"

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <vector>

int fuzzCommandLine(const std::uint8_t* data, std::size_t size)
{
    // The program's name, then each argument up to its zero byte; a last one without is taken whole.
    QList<QByteArray> words =
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)).split('\0');
    // The split yields whatever follows the last zero byte as an item, so "a\0" gives "a" and "".
    // That empty item is no argument; empty input gives one too.
    if (size == 0 || data[size - 1] == '\0')
        words.removeLast();
    // The pointers borrow from words, which must stay unchanged until the reader returns.
    std::vector<const char*> argv{"splmap"};
    for (const QByteArray& word : words)
        argv.push_back(word.constData());
    const batch::CommandLine line = batch::readCommandLine(static_cast<int>(argv.size()), argv.data());
    require(line.error.isEmpty() != line.arguments.isEmpty() || words.isEmpty(),
            "either every argument or a refusal");
    if (!line.error.isEmpty())
        return 0;
    for (qsizetype i = 0; i < line.arguments.size(); ++i)
        require(line.arguments.at(i).toLocal8Bit() == words.at(i), "an argument taken is its very bytes");

    const batch::BatchCommand command = batch::parseBatchArguments(line.arguments);
    if (!command.usageError.isEmpty()) {
        require(command.actions.empty(), "a wrong command line runs nothing");
        return 0;
    }
    for (const batch::BatchAction& action : command.actions) {
        // A bare argument is a file to load, whatever its text; an option is named as given.
        require(action.kind == batch::BatchAction::Kind::Load ||
                    action.option.startsWith(QLatin1String("--")),
                "every option names itself");
        const bool typed =
            !action.text.contains(QLatin1Char('\n')) && !action.text.contains(QLatin1Char('\r'));
        require(typed || action.kind == batch::BatchAction::Kind::Load, "no value holds a line break");
        // Sorting a copy brings repeats together: 500, 100, 500 becomes 100, 500, 500.
        std::vector<int> distinct = action.bands;
        std::sort(distinct.begin(), distinct.end());
        require(std::adjacent_find(distinct.begin(), distinct.end()) == distinct.end(), "each band once");
        for (const int hz : action.bands)
            require(hz >= 100 && hz <= 10000, "bands from the band list");
    }
    return 0;
}
