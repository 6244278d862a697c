#pragma once

#include "Project.h"

#include <QByteArray>

// The bytes of a project file as the writer makes them.
class CProjectBytes
{
public:
    static QByteArray Of(const CProject& project);
};
