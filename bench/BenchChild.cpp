/*
 * Holds a table of named steps that add fills and runIfChild searches for the one the environment
 * asks for.
 */
#include "BenchChild.h"

#include <QtGlobal>

#include <cstdio>
#include <map>

namespace BenchChild {

namespace {

std::map<QString, std::function<double(const QString&)>>& steps()
{
    // Built on first use, so add works whatever order source files initialise in.
    static std::map<QString, std::function<double(const QString&)>> registered;
    return registered;
}

} // namespace

void add(const QString& name, std::function<double(const QString& argument)> step)
{
    steps()[name] = std::move(step);
}

int runIfChild()
{
    const QString task = qEnvironmentVariable(TaskVariable.toLocal8Bit().constData());
    if (task.isEmpty())
        return -1;
    // Only the first colon splits: "a:b:c" runs step a with "b:c".
    const qsizetype colon = task.indexOf(QLatin1Char(':'));
    const auto found = steps().find(task.left(colon));
    // Without a colon, left(-1) returns the whole text, which could match a name.
    if (colon < 0 || found == steps().end())
        return 2;
    const double ms = found->second(task.mid(colon + 1));
    std::printf("%.6f\n", ms);
    return 0;
}

} // namespace BenchChild
