#pragma once

#include "Project.h"
#include "ProjectTextResult.h"

#include <QByteArray>

// A project as UTF-8 text for reading, editing and diffing: the key-label
// font field by field, the colour, then one section per key record in panel
// order. Importing the export of a project gives that project back exactly,
// so both write the same project file. A file read with wide strings or
// longer length prefixes than needed is exported like any other and so comes
// back with the shortest prefixes.
class CProjectText
{
public:
    static QByteArray Export(const CProject& project);
    // All or nothing: on a fault project is left as it was and the result
    // names the line.
    static CProjectTextResult Import(const QByteArray& text, CProject& project);
};
