/*
 * Keeps one table for the whole process, from target to holder, behind a mutex that each method
 * takes for its whole body.
 */
#include "HeldPorts.h"

#include <QHash>
#include <QMutex>

namespace {

QMutex g_mutex;
QHash<QString, QString> g_holders;

} // namespace

void CHeldPorts::Hold(const QString& strTarget, const QString& strHolder)
{
    const QMutexLocker lock(&g_mutex);
    // A second Hold of the same target replaces the holder; holds are not counted, so one Release
    // frees it.
    g_holders.insert(strTarget, strHolder);
}

void CHeldPorts::Release(const QString& strTarget)
{
    const QMutexLocker lock(&g_mutex);
    g_holders.remove(strTarget);
}

std::optional<QString> CHeldPorts::HolderOf(const QString& strTarget)
{
    const QMutexLocker lock(&g_mutex);
    const auto held = g_holders.constFind(strTarget);
    if (held == g_holders.cend())
        return std::nullopt;
    return *held;
}
