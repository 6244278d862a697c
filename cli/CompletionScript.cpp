/*
 * Turns the command table into shell completion code by walking the global options, then each
 * command's options and arguments. Both generators read the placeholder names of values and
 * arguments, such as FILE.tvk, to choose between file names, fixed words and nothing. Bash()
 * gathers fragments of case branches and sets them into one fixed function, which works out at
 * completion time what the cursor is on. Fish() needs no such function and emits independent
 * complete rules for options, commands and arguments.
 */
#include "CompletionScript.h"

#include "CommandLine.h"

#include <QStringList>

namespace {

const QString kPorts = QStringLiteral("COM1 COM2 COM3 COM4 COM5");

// Every spelling of the options: "--port", "-q", "--quiet"...
QStringList Spellings(const QList<QCommandLineOption>& options)
{
    QStringList spellings;
    for (const QCommandLineOption& option : options) {
        for (const QString& strName : option.names())
            spellings << (strName.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + strName;
    }
    return spellings;
}

// A Qt option takes a value exactly when its value name is set, so plain flags drop out here.
QList<QCommandLineOption> WithValue(const QList<QCommandLineOption>& options)
{
    QList<QCommandLineOption> taking;
    for (const QCommandLineOption& option : options) {
        if (!option.valueName().isEmpty())
            taking << option;
    }
    return taking;
}

// The glob a file argument or value is completed with: "*" for any file,
// "-" for a value that is no file.
QString FilePattern(const QString& strName)
{
    // The placeholder's text alone decides. The project and site tests come before the plain FILE
    // test because FILE.tvk would match that too: it gives "*.tvk", while TEXT matches nothing and
    // gives "-".
    const bool bProject = strName.contains(QLatin1String(".tvk"));
    const bool bSite = strName.contains(QLatin1String("SITE"));
    if (bProject && bSite)
        return QStringLiteral("*.@(tvk|site)");
    if (bProject)
        return QStringLiteral("*.tvk");
    if (bSite)
        return QStringLiteral("*.site");
    return strName.contains(QLatin1String("FILE"), Qt::CaseInsensitive) ? QStringLiteral("*") : QStringLiteral("-");
}

// A value option and what completes its value: strPattern as FilePattern
// gives it.
QString ValueCase(const QCommandLineOption& option, const QString& strPattern)
{
    const QString strSpellings = Spellings({option}).join(QLatin1Char('|'));
    // The port is recognised by its option name and tested first, so strPattern has no effect on
    // it.
    if (option.names().contains(QLatin1String("port")))
        return QStringLiteral("        %1) _delva_cli_port; return ;;\n").arg(strSpellings);
    if (strPattern == QLatin1String("-"))
        return QStringLiteral("        %1) return ;;\n").arg(strSpellings);
    return QStringLiteral("        %1) _delva_cli_files '%2'; return ;;\n").arg(strSpellings, strPattern);
}

} // namespace

QString CCompletionScript::Bash(const CCommandLine& commandLine)
{
    QStringList commands;
    QStringList valueSpellings;
    QString strOptionCases;
    QString strArgumentCases;
    // One case a spelling: an option several commands share (-o) completes
    // the files any of them takes when they differ.
    QList<QCommandLineOption> valueOptions;
    QStringList patterns;
    const auto fnTakeValueOption = [&](const QCommandLineOption& option) {
        const QString strPattern = FilePattern(option.valueName());
        // Options count as the same when their first spelling matches, and the first one met
        // supplies the spellings of the branch. One branch must serve all commands because the
        // script tests $prev before it knows the command. If one command's -o gives "*.tvk" and
        // another's gives "*.site", the entry becomes "*".
        const qsizetype nAt = valueSpellings.indexOf(Spellings({option}).constFirst());
        if (nAt < 0) {
            valueSpellings << Spellings({option}).constFirst();
            valueOptions << option;
            patterns << strPattern;
        } else if (patterns.at(nAt) != strPattern) {
            patterns[nAt] = QStringLiteral("*");
        }
    };
    for (const QCommandLineOption& option : WithValue(CCommandLine::GlobalOptions()))
        fnTakeValueOption(option);
    for (const auto& command : commandLine.Commands()) {
        commands << command->Name();
        const QList<QCommandLineOption> options = command->Options();
        for (const QCommandLineOption& option : WithValue(options))
            fnTakeValueOption(option);
        // Honoured global options are listed with the command's own, since after a command word
        // the script offers only $options, not $global.
        strOptionCases += QStringLiteral("        %1) options='%2' ;;\n")
                              .arg(command->Name(),
                                   Spellings(options + CCommandLine::HonouredOptions(*command)).join(QLatin1Char(' ')));
        QString strArguments;
        const QStringList arguments = command->Arguments();
        // The index becomes the branch on $position: FILE.tvk as the first argument gives "0)
        // _delva_cli_files '*.tvk' ;; ". A placeholder with '|' is a set of fixed words, and one
        // that names no file still completes to any file.
        for (qsizetype i = 0; i < arguments.size(); ++i) {
            const QString& strArgument = arguments.at(i);
            const QString strWhat = strArgument.contains(QLatin1Char('|'))
                ? QStringLiteral("COMPREPLY=($(compgen -W '%1' -- \"$cur\"))")
                      .arg(QString(strArgument).replace(QLatin1Char('|'), QLatin1Char(' ')))
                : QStringLiteral("_delva_cli_files '%1'")
                      .arg(FilePattern(strArgument) == QLatin1String("-") ? QStringLiteral("*") : FilePattern(strArgument));
            strArguments += QStringLiteral("%1) %2 ;; ").arg(i).arg(strWhat);
        }
        if (!strArguments.isEmpty())
            strArgumentCases += QStringLiteral("        %1) case $position in %2esac ;;\n")
                                    .arg(command->Name(), strArguments);
    }
    QString strValueCases;
    for (qsizetype i = 0; i < valueOptions.size(); ++i)
        strValueCases += ValueCase(valueOptions.at(i), patterns.at(i));
    // All seven markers are filled by one arg() call, so a percent sign in inserted text is not
    // taken for a marker. In the script, a value option just before the cursor is settled first.
    // The loop then finds the command and counts the arguments before the cursor, stepping over
    // option values: for "delva-cli import -o a.tvk " it takes import as the command, skips -o and
    // a.tvk, and leaves position at 0. The files helper sets IFS to a newline so that names with
    // spaces stay whole.
    return QStringLiteral(
               "# bash completion for delva-cli; written from its command table when it was built.\n"
               "\n"
               "_delva_cli_files()\n"
               "{\n"
               "    local IFS=$'\\n'\n"
               "    if [[ $1 == '*' ]]; then\n"
               "        COMPREPLY=($(compgen -f -- \"$cur\"))\n"
               "    else\n"
               "        COMPREPLY=($(shopt -s extglob; compgen -f -X \"!$1\" -- \"$cur\") $(compgen -d -- \"$cur\"))\n"
               "    fi\n"
               "    compopt -o filenames 2>/dev/null\n"
               "}\n"
               "\n"
               "_delva_cli_port()\n"
               "{\n"
               "    COMPREPLY=($(compgen -W '%1' -- \"$cur\") $(compgen -f -- \"$cur\"))\n"
               "    compopt -o filenames 2>/dev/null\n"
               "}\n"
               "\n"
               "_delva_cli()\n"
               "{\n"
               "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
               "    local commands='%2' global='%3'\n"
               "    local command= position=0 i word\n"
               "    COMPREPLY=()\n"
               "    case $prev in\n"
               "%4"
               "    esac\n"
               "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
               "        word=${COMP_WORDS[i]}\n"
               "        case $word in\n"
               "            %5) ;;\n"
               "            -*) ;;\n"
               "            *)\n"
               "                if [[ -z $command ]]; then command=$word\n"
               "                else ((position++)); fi ;;\n"
               "        esac\n"
               "        # a value option's value is no argument\n"
               "        case $word in %5) ((i++)) ;; esac\n"
               "    done\n"
               "    local options\n"
               "    case $command in\n"
               "        '') COMPREPLY=($(compgen -W \"$commands $global\" -- \"$cur\")); return ;;\n"
               "%6"
               "        *) return ;;\n"
               "    esac\n"
               "    if [[ $cur == -* ]]; then\n"
               "        COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
               "        return\n"
               "    fi\n"
               "    case $command in\n"
               "%7"
               "    esac\n"
               "}\n"
               "\n"
               "complete -F _delva_cli delva-cli\n")
        .arg(kPorts, commands.join(QLatin1Char(' ')), Spellings(CCommandLine::GlobalOptions()).join(QLatin1Char(' ')),
             strValueCases, Spellings(valueOptions).join(QLatin1Char('|')), strOptionCases, strArgumentCases);
}

QString CCompletionScript::Fish(const CCommandLine& commandLine)
{
    // File completion is switched off for the whole program first; later rules turn it back on
    // with -F where a file belongs.
    QString strScript = QStringLiteral("# fish completion for delva-cli; written from its command table when it "
                                       "was built.\n"
                                       "complete -c delva-cli -f\n");
    // For import's output option this gives -n '__fish_seen_subcommand_from import' -s o -l output
    // -r -F, followed by the description.
    const auto fnOption = [](const QCommandLineOption& option, const QString& strCondition) {
        QString strLine = QStringLiteral("complete -c delva-cli -n '%1'").arg(strCondition);
        for (const QString& strName : option.names())
            strLine += (strName.size() == 1 ? QStringLiteral(" -s ") : QStringLiteral(" -l ")) + strName;
        if (option.names().contains(QLatin1String("port")))
            strLine += QStringLiteral(" -r -a '%1'").arg(kPorts);
        else if (!option.valueName().isEmpty())
            strLine += FilePattern(option.valueName()) == QLatin1String("-") ? QStringLiteral(" -x")
                                                                             : QStringLiteral(" -r -F");
        // Only the first sentence is kept. The cut is at a period followed by a space, so a text
        // of one sentence keeps its final period.
        QString strDescription = option.description().section(QLatin1String(". "), 0, 0);
        strDescription.replace(QLatin1Char('\''), QStringLiteral("\\'"));
        return strLine + QStringLiteral(" -d '%1'\n").arg(strDescription);
    };
    // These stop applying once a command word is present, which is why each command's honoured
    // ones are emitted again below.
    for (const QCommandLineOption& option : CCommandLine::GlobalOptions())
        strScript += fnOption(option, QStringLiteral("__fish_use_subcommand"));
    for (const auto& command : commandLine.Commands()) {
        QString strSummary = command->Summary();
        strSummary.replace(QLatin1Char('\''), QStringLiteral("\\'"));
        strScript += QStringLiteral("complete -c delva-cli -n '__fish_use_subcommand' -a %1 -d '%2'\n")
                         .arg(command->Name(), strSummary);
        const QString strCondition = QStringLiteral("__fish_seen_subcommand_from %1").arg(command->Name());
        for (const QCommandLineOption& option : command->Options() + CCommandLine::HonouredOptions(*command))
            strScript += fnOption(option, strCondition);
        // Rules here carry no argument position, so the choices for all of a command's arguments
        // are offered together.
        for (const QString& strArgument : command->Arguments()) {
            if (strArgument.contains(QLatin1Char('|')))
                strScript += QStringLiteral("complete -c delva-cli -n '%1' -a '%2'\n")
                                 .arg(strCondition, QString(strArgument).replace(QLatin1Char('|'), QLatin1Char(' ')));
            else
                strScript += QStringLiteral("complete -c delva-cli -n '%1' -F\n").arg(strCondition);
        }
    }
    return strScript;
}
