#pragma once

#include <QList>

// What a port has to tell the user of its failures, in order, kept by the
// port for the exchange's caller: a line that could not be written ("Data
// Send Failed!"), a purge that failed ("purgecom  -- read"). The caller words
// them (CPortNoticeText) and shows them on its own thread.
enum class CPortNotice { DataSendFailed, PurgeFailed };

using CPortNotices = QList<CPortNotice>;
