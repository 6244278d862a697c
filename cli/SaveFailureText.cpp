/*
 * Words a failed save as one message: what could not be written and why, then the path on a line
 * of its own.
 */
#include "SaveFailureText.h"

#include <QDir>

QString CSaveFailureText::Message(const CFileSave::Result& result, const QString& strWhat, const QString& strPath,
                                  const QString& strStandardOutputHint)
{
    QString strReason = result.m_strReason;
    // The last three faults keep the reason that came with the result; the first two replace it
    // with a fuller one.
    switch (result.m_fault) {
    case CFileSave::Fault::NotRegularFile:
        strReason = QStringLiteral("the target is not a regular file (it is a device, a pipe or standard output%1)")
                        .arg(strStandardOutputHint);
        break;
    case CFileSave::Fault::NameNotRepresentable:
        strReason = QStringLiteral("the name holds bytes that are not valid in this system's character set (UTF-8)");
        break;
    case CFileSave::Fault::None:
    case CFileSave::Fault::CannotCreate:
    case CFileSave::Fault::WriteFailed:
        break;
    }
    // Said only when the write itself failed and a file was there before.
    const QString strEarlier = result.m_bEarlierFile && result.m_fault == CFileSave::Fault::WriteFailed
        ? QStringLiteral(" The earlier file is unchanged.")
        : QString();
    // Filled in one call, so a percent sign in the path or reason stays as it is.
    return QStringLiteral("Cannot write %1: %2.%3\n%4")
        .arg(strWhat, strReason, strEarlier, QDir::toNativeSeparators(strPath));
}
