#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

struct CUploadLineResult;
struct CVerifyResult;

// The pieces every --json object is made of, in one place for delva-cli's
// commands and the site's rows alike: the schema number, the result words,
// a port and a reply. Scripts read one vocabulary whichever command wrote
// it; a new outcome is one more word here, never a word of one command's.
class CJsonContract
{
public:
    static constexpr int kSchema = 1;

    enum class Result {
        Answered,      // the panel acknowledged or answered (or, without a panel, the work was done)
        NoReply,       // nothing came back in time
        Differs,       // an echo or a read-back command differs
        Unreadable,    // a read-back reply came but could not be read whole
        PortNotOpened, // the port could not be opened; nothing was sent
        Stopped,       // a signal or a closed pipe ended the run
        Failed,        // anything else: a write that failed, a connection that closed
    };

    static QString Word(Result result);
    // What became of an upload's line, and of a whole verification.
    static Result LineResult(const CUploadLineResult& line);
    static Result VerifyResult(const CVerifyResult& result);
    // {"name": "COM1", "device": "/dev/ttyUSB0"}: COMn in its canonical
    // case, any other name as given; the device or address it means now
    // (empty when it means none).
    static QJsonObject Port(const QString& strPort);
    // {"text", "hex"}: the text as printed (the final two characters
    // dropped, one line end for CR LF, CR or LF, control bytes as \xHH) and
    // the bytes as they came, so the same bytes read the same whichever
    // command asked for them.
    static QJsonObject Reply(const QByteArray& strReceived);
};
