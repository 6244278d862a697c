#pragma once

#include <QString>

// The report's own words in its two languages (the Chinese from the
// translations). The key labels, commands and the baud-rate keys' labels
// come from the project and the interface text.
class CReportText
{
public:
    enum Id {
        ProjectTitle,
        SiteTitle,
        File,
        SiteFile,
        Checksum,
        Date,
        KeysHeading,
        LinesHeading,
        Key,
        Label,
        Command,
        Hex,
        Group,
        Rate,
        SecondCommand,
        Line,
        Panel,
        Port,
        Project,
        LastResult,
        NoResult,
        NotSaved,
        SplitLine,
        Count
    };

    static QString Text(Id id, bool bChinese);
};
