#pragma once

#include "Project.h"

#include <QRectF>

class QPainter;

// The panel as the window shows it: the picture, the keys' faces and their
// labels in the project's font and colour, drawn as text over the picture so
// that a PDF keeps them as text.
class CPanelSheet
{
public:
    // Window pixels across and down the picture.
    static QSizeF Size();
    // Fills target, which has the picture's proportions.
    static void Paint(QPainter& painter, const QRectF& target, const CProject& project, bool bChinese);
    // The label a key shows: its record's, but for the baud-rate keys, which
    // speak the report's language as the window's speak the window's.
    static QString Label(const CKeyRecord& record, bool bChinese);
};
