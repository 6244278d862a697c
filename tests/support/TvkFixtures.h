#pragma once

#include "ProjectResult.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The sample project files under tests/fixtures/tvk, built byte by byte
// here, independently of the project-file writer, so that the files on disk
// can be made again (delva_make_tvk_fixtures) and checked against this list.
// They are the fuzzer's seed corpus as well.
class CTvkFixtures
{
public:
    struct Fixture
    {
        QString strName;
        QByteArray bytes;
        CProjectResult::Fault expected;
    };

    static QList<Fixture> All();

    // The pieces, for tests that build their own files.
    static QByteArray LogFont(qint32 nHeight, qint32 nWidth, const QByteArray& faceBytes = {});
    static QByteArray ClassDescription(quint16 nTag = 0xFFFF, quint16 nSchema = 1,
                                       const QByteArray& strName = "CMainButton");
    // A string with the shortest prefix.
    static QByteArray String(const QByteArray& strText);
    static QByteArray Int32(qint32 nValue);
    static QByteArray Record(const QByteArray& strLabel, const QByteArray& strCommand,
                             const QByteArray& strCommand2, qint32 nBaudIndex,
                             const QByteArray& strKeyNo, qint32 nGroup);
    // The records of a project just created in English, one after the other.
    static QByteArray DefaultRecords(int nFrom = 0);
    static QByteArray DefaultFile();
};
