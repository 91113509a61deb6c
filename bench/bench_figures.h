#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

// Figures a benchmark holds against a goal: each printed on a line of its own beginning "FIGURE", which
// `make bench` gathers into the table it ends with.

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Milliseconds that work takes, once.
template <typename Work> double millisecondsOf(Work&& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

// One line of the table: what was measured and its value(s) as text, the goal as text, and the ratio the
// goal bounds (figure over its floor, or over the goal itself), met when it is at most `largestRatio`.
inline void printFigure(const QString& figure, const QString& measured, const QString& goal, double ratio,
                        double largestRatio)
{
    std::printf("FIGURE|%d core%s|%s|%s|%s|%.2f|%s\n", QThread::idealThreadCount(),
                QThread::idealThreadCount() == 1 ? "" : "s", qPrintable(figure), qPrintable(measured),
                qPrintable(goal), ratio, ratio <= largestRatio ? "met" : "NOT MET");
    std::fflush(stdout);
}

// A figure shown for comparison, with no goal of its own.
inline void printFigure(const QString& figure, const QString& measured)
{
    std::printf("FIGURE|%d core%s|%s|%s|-|-|-\n", QThread::idealThreadCount(),
                QThread::idealThreadCount() == 1 ? "" : "s", qPrintable(figure), qPrintable(measured));
    std::fflush(stdout);
}

inline QString milliseconds(double ms)
{
    return QStringLiteral("%1 ms").arg(ms, 0, 'f', ms < 10 ? 2 : 1);
}
