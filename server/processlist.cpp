/*
 * Prints names as plain lines and arguments as blocks. Each process closes with its own ".", so a
 * system without processes yields just the final one.
 */
#include "server/processlist.h"

#include "server/textio.h"

#include <iostream>

void writeProcessList(ORKA::TimedAutomataSystem& system)
{
    for (const ORKA::process_t& process : system.getProcesses()) {
        std::cout << process.symbol.getName() << '\n' << process.templ->symbol.getName() << '\n';
        for (const auto& [parameter, argument] : process.mapping) {
            std::cout << parameter.getName() << '\n';
            writeBlock(argument.toString(false));
        }
        std::cout << ".\n";
    }
    std::cout << ".\n";
}
