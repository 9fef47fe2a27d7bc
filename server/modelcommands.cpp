#include "server/modelcommands.h"

#include "server/errorrecords.h"
#include "server/processlist.h"
#include "server/protocolerror.h"
#include "server/textio.h"

#include "modellang/loading.h"

#include <iostream>
#include <sstream>

namespace {

std::string receiveSystem()
{
    std::ostringstream body;
    if (!spoolToTemp(body)) throw ProtocolError("Protocol violation when receiving system");
    return body.str();
}

} // namespace

void processSyntaxCheck()
{
    std::string document = receiveSystem();
    ORKA::ErrorHandler errors;
    ORKA::TimedAutomataSystem system;
    parseXMLBuffer(document.c_str(), &errors, &system, true);

    std::cout << "ok\n";
    writeErrors("error", errors.getErrors());
    writeErrors("warning", errors.getWarnings());
    std::cout << ".\n";
    if (errors.hasErrors()) {
        std::cout << "0\n";
        return;
    }
    std::cout << "1\n";
    writeVector({});
    writeVector({});
    writeProcessList(system);
}
