#pragma once

#include <QString>

#include <optional>

// The targets this program's ports hold open, and which of its windows or
// runs holds each, so that another of them is told which rather than
// "another program: delva". One for the whole process; any thread.
class CHeldPorts
{
public:
    static void Hold(const QString& strTarget, const QString& strHolder);
    static void Release(const QString& strTarget);
    // Who holds strTarget here; nothing when no port of this program does.
    static std::optional<QString> HolderOf(const QString& strTarget);
};
