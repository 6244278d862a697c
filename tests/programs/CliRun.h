#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <initializer_list>

// One run of the delva-cli program as a test makes it.
struct CCliRun
{
    int m_nExitCode = -1;
    QByteArray m_strOut;
    QByteArray m_strErr;

    // Runs delva-cli with input on its standard input; its standard output
    // goes to strOutputFile when one is named. m_nExitCode stays -1 when the
    // program crashed or did not finish.
    static CCliRun Run(const QStringList& arguments, const QByteArray& input = {},
                       const QString& strOutputFile = {},
                       const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
};

QStringList Args(std::initializer_list<const char*> arguments);
