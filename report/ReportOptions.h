#pragma once

#include <QDateTime>
#include <QPageSize>

// How a report is laid out and in which language it speaks.
struct CReportOptions
{
    QPageSize::PageSizeId m_pageSize = QPageSize::A4;
    bool m_bChinese = false;
    // The date the report carries; the time it is made unless fixed.
    QDateTime m_date = QDateTime::currentDateTime();
};
