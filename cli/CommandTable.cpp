#include "CommandTable.h"

#include "InfoQueryCommand.h"
#include "QueryCommand.h"
#include "SendCommand.h"

std::vector<std::unique_ptr<CCliCommand>> CCommandTable::Commands()
{
    std::vector<std::unique_ptr<CCliCommand>> commands;
    commands.push_back(std::make_unique<CSendCommand>());
    commands.push_back(std::make_unique<CQueryCommand>());
    commands.push_back(std::make_unique<CInfoQueryCommand>(CInfoQueryCommand::Mode::Version));
    commands.push_back(std::make_unique<CInfoQueryCommand>(CInfoQueryCommand::Mode::KeyParameters));
    return commands;
}
