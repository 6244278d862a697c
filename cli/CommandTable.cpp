/*
 * Builds a fresh set of command objects on each call and passes ownership of them to the caller.
 * The order of the push_back calls is the order of the returned vector, so moving a line moves
 * that command for whoever walks the list.
 */
#include "CommandTable.h"

#include "ExportCommand.h"
#include "ImportCommand.h"
#include "InfoQueryCommand.h"
#include "LinesCommand.h"
#include "PortsCommand.h"
#include "PullCommand.h"
#include "QueryCommand.h"
#include "ReportCommand.h"
#include "SendCommand.h"
#include "SiteCommand.h"
#include "UploadCommand.h"
#include "VerifyCommand.h"

std::vector<std::unique_ptr<CCliCommand>> CCommandTable::Commands()
{
    std::vector<std::unique_ptr<CCliCommand>> commands;
    commands.push_back(std::make_unique<CSendCommand>());
    commands.push_back(std::make_unique<CQueryCommand>());
    // One class serves two commands: the enumerator passed here makes Name() return "version" for
    // the first and "params" for the second.
    commands.push_back(std::make_unique<CInfoQueryCommand>(CKeyExchange::Information::Version));
    commands.push_back(std::make_unique<CInfoQueryCommand>(CKeyExchange::Information::KeyParameters));
    commands.push_back(std::make_unique<CUploadCommand>());
    commands.push_back(std::make_unique<CVerifyCommand>());
    commands.push_back(std::make_unique<CPullCommand>());
    commands.push_back(std::make_unique<CSiteCommand>());
    commands.push_back(std::make_unique<CLinesCommand>());
    commands.push_back(std::make_unique<CPortsCommand>());
    commands.push_back(std::make_unique<CReportCommand>());
    commands.push_back(std::make_unique<CExportCommand>());
    commands.push_back(std::make_unique<CImportCommand>());
    return commands;
}
