#pragma once

#include "PanelVerify.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

class CLanguageState;

// A verification put in words: the table delva-cli prints, the lines that
// name each difference, the JSON scripts read, and the words of the window
// and a site's rows.
class CVerifyReport
{
public:
    // "07", or for the two-command keys "20" and "20 second" (in the
    // language given).
    static QString KeyName(const CVerifyRow& row, const CLanguageState& language);
    // "match", "differs", "no reply" in the language given.
    static QString StateText(CVerifyRow::State state, const CLanguageState& language);
    // Why a row's reply could not be read, in the language given; empty for
    // every row that is not Unreadable.
    static QString FaultText(const CVerifyRow& row, const CLanguageState& language);
    // A command as text: GBK decoded, control bytes shown as \xHH.
    static QString CommandText(const QByteArray& strCommand);
    // key 07: project "SCR STOP", panel "SCR HALT" (or no reply); for an
    // unreadable reply, the key and why.
    static QString Difference(const CVerifyRow& row, const CLanguageState& language);
    // The rows as aligned columns (key, number, project, panel, result),
    // the rows never asked listed as such with the project's command.
    static QString Table(const CVerifyResult& result, const std::array<CKeyRecord, CPanelKeys::kCount>& keys,
                         const CLanguageState& language);
    // What a row the result holds no reply for says: "asked, reply not
    // awaited" for the question a stop cut short, "not asked" after it.
    static QString NotReadText(const CVerifyResult& result, int nRow, const CLanguageState& language);
    // "22 of 23 commands match.", why the rest was not asked (a line that
    // failed: at which key and why), then the note that groups and baud
    // rates are not reported.
    static QString Summary(const CVerifyResult& result, const CLanguageState& language);
    // A line that failed (a device server that closed the connection): at
    // which key, that the rest was not asked, and why; empty when none did.
    static QString LineFailure(const CVerifyResult& result, const CLanguageState& language);
    // What a site's row says of a panel: the count of matching commands and
    // the first difference.
    static QString SiteDetail(const CVerifyResult& result, const CLanguageState& language);
    // port, complete, matches, asked, note, reason (a line that failed),
    // and rows of key, second, number, project, panel, reply, result,
    // reason (an unreadable reply). English words, for scripts.
    static QJsonObject Json(const CVerifyResult& result, const QString& strPort);
};
