/*
 * Gives "-" its meaning as a standard stream and finds clashes among the files of one run before
 * any is opened. IsStandard is the test the other checks build on, and SameFile does the comparing
 * for Conflict. Conflict and BinaryOnTerminal return the text of the fault, and an empty string
 * lets the command go on.
 */
#include "CliStreams.h"

#include "BoundedRead.h"
#include "FileKind.h"
#include "Terminal.h"
#include "VisibleText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

bool CCliStreams::IsStandard(const QString& strPath)
{
    return strPath == QLatin1String(kStandardStream);
}

QString CCliStreams::InputName(const QString& strPath)
{
    return IsStandard(strPath) ? QStringLiteral("(standard input)") : QDir::toNativeSeparators(strPath);
}

std::optional<QByteArray> CCliStreams::ReadStandardInput(qint64 nMost, QString& strError)
{
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly)) {
        strError = input.errorString();
        return std::nullopt;
    }
    QByteArray bytes = CBoundedRead::ReadAtMost(input, nMost);
    // A read that fails midway may have left bytes behind; they are dropped, so the caller never
    // takes part of the input for the whole.
    if (input.error() != QFileDevice::NoError) {
        strError = input.errorString();
        return std::nullopt;
    }
    return bytes;
}

bool CCliStreams::StandardOutputIsTerminal()
{
    return CTerminal::IsTerminal(stdout);
}

bool CCliStreams::SameFile(const QString& strFirst, const QString& strSecond)
{
    // "-" matches nothing, not even another "-": as input and output it names two different
    // streams.
    if (IsStandard(strFirst) || IsStandard(strSecond))
        return false;
    // Comparing the names needs no file on disk, so it also works for an output not yet written:
    // "a.tvk" and "./x/../a.tvk" become the same absolute path.
    if (QDir::cleanPath(QFileInfo(strFirst).absoluteFilePath())
        == QDir::cleanPath(QFileInfo(strSecond).absoluteFilePath()))
        return true;
    return CFileKind::OfPath(strFirst).IsSameFile(CFileKind::OfPath(strSecond));
}

QString CCliStreams::Conflict(const QStringList& inputs, const QStringList& outputs)
{
    // Each list is counted by itself, so one "-" among the inputs and one among the outputs pass
    // together.
    if (inputs.count(QLatin1String(kStandardStream)) > 1)
        return QStringLiteral("standard input (-) can be read only once");
    if (outputs.count(QLatin1String(kStandardStream)) > 1)
        return QStringLiteral("only one output can go to standard output (-)");
    for (const QString& strOutput : outputs) {
        for (const QString& strInput : inputs) {
            if (SameFile(strOutput, strInput))
                return QStringLiteral("the output %1 is the input %2: it would be written over; nothing was done")
                    .arg(CVisibleText::OneLine(QDir::toNativeSeparators(strOutput)),
                         CVisibleText::OneLine(QDir::toNativeSeparators(strInput)));
        }
    }
    return {};
}

QString CCliStreams::BinaryOnTerminal(const QString& strOutput, const QString& strWhat, const QString& strInstead)
{
    if (!IsStandard(strOutput) || !StandardOutputIsTerminal())
        return {};
    return QStringLiteral("%1 is binary and standard output is a terminal; %2").arg(strWhat, strInstead);
}
