#pragma once

#include <QDateTime>
#include <QLocale>
#include <QPageSize>

// How a report is laid out and in which language it speaks.
struct CReportOptions
{
    QPageSize::PageSizeId m_pageSize = QPageSize::A4;
    bool m_bChinese = false;
    // The date the report carries; the time it is made unless fixed.
    QDateTime m_date = QDateTime::currentDateTime();

    // The window's report: its language, on the paper the system's locale
    // uses (Letter where it measures in US units).
    static CReportOptions ForWindow(bool bChinese)
    {
        CReportOptions options;
        options.m_bChinese = bChinese;
        if (QLocale::system().measurementSystem() == QLocale::ImperialUSSystem)
            options.m_pageSize = QPageSize::Letter;
        return options;
    }
};
