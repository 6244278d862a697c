#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <optional>

// The window program's command line: the project to open at start, --help
// and --version. Help and version are answered before the window's
// application exists, so they work where there is no display (a terminal
// over ssh, help2man).
class CStartOptions
{
public:
    CStartOptions();

    // The program's name and version, for the application object.
    static void NameProgram();
    // The exit status when the command line asks for help or the version,
    // having printed it; nothing otherwise.
    static std::optional<int> AnswerAtOnce(int& argc, char** argv);

    // The project to open, from the application's arguments (Qt has taken
    // its own, such as -platform); a wrong option ends the program with
    // kExitUsage.
    QString Project(const QStringList& arguments);
    // Whether the file named is a site file (*.site), for the site window.
    static bool IsSite(const QString& strPath);
    // --help in the style of the other programs.
    QString HelpText() const;

private:
    QCommandLineParser m_parser;
    QCommandLineOption m_help;
    QCommandLineOption m_version;
};
