#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// "-" on delva-cli's command line: standard input where a file is read,
// standard output where one is written; and the check that no command
// writes over a file it reads.
class CCliStreams
{
public:
    static constexpr char kStandardStream[] = "-";

    static bool IsStandard(const QString& strPath);
    // "(standard input)" for "-", else the path as the system writes it.
    static QString InputName(const QString& strPath);
    // All of standard input, at most nMost bytes; nothing, with strError set,
    // when it could not be read.
    static std::optional<QByteArray> ReadStandardInput(qint64 nMost, QString& strError);
    // A binary file (a project, a PDF) would fill a terminal with noise.
    static bool StandardOutputIsTerminal();
    // Whether two names reach one file: the same path, or the same device
    // and inode (a link, another spelling of the folder).
    static bool SameFile(const QString& strFirst, const QString& strSecond);
    // What is wrong with reading inputs and writing outputs in one run: an
    // output that is one of the inputs, or standard input read twice. Empty
    // when nothing is.
    static QString Conflict(const QStringList& inputs, const QStringList& outputs);
    // Why a binary output (strWhat: "a project file") cannot go where
    // strOutput says: "-" while standard output is a terminal. Empty when it
    // can; strInstead says what to give instead.
    static QString BinaryOnTerminal(const QString& strOutput, const QString& strWhat, const QString& strInstead);
};
