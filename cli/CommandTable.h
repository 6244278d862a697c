#pragma once

#include "CliCommand.h"

#include <memory>
#include <vector>

// Every command delva-cli knows, in the order --help lists them. A new
// command is one more line in Commands().
class CCommandTable
{
public:
    static std::vector<std::unique_ptr<CCliCommand>> Commands();
};
