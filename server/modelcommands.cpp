#include "server/modelcommands.h"

#include "server/errorrecords.h"
#include "server/processlist.h"
#include "server/protocolerror.h"
#include "server/serverstate.h"
#include "server/textio.h"

#include "modellang/loading.h"
#include "modellang/xmlencoding.h"
#include "verifier/model/registries/ClockInfo.h"
#include "verifier/model/registries/VariableInfo.h"
#include "verifier/model/state/OwnedState.h"
#include "verifier/model/state/UnpackedRegion.h"

#include <iostream>
#include <memory>
#include <new>
#include <sstream>
#include <utility>

namespace {

std::string receiveSystem()
{
    std::ostringstream body;
    if (!spoolToTemp(body))
        throw ProtocolError("Protocol violation when receiving system");
    return body.str();
}

// A body arrives without its carriage returns and ends at a line of a full
// stop: the units of a UTF-16 document, which hold either byte anywhere,
// would arrive changed. Such a document is refused whole; every other one
// is read from all the bytes received.
void parseDocument(const std::string& document, ORKA::ErrorHandler& errors,
                   ORKA::TimedAutomataSystem* system)
{
    if (ORKA::isUtf16(document.data(), document.size())) {
        errors.handleError("%s", "UTF-16 documents cannot be sent on the protocol; send UTF-8");
        return;
    }
    parseXMLBuffer(document, &errors, system, true);
}

void writeRecords(const ORKA::ErrorHandler& errors)
{
    std::cout << "ok\n";
    writeErrors("error", errors.getErrors());
    writeErrors("warning", errors.getWarnings());
    std::cout << ".\n";
}

std::vector<std::string> variableNames()
{
    std::vector<std::string> names;
    for (unsigned k = 0; k < integerInfo.getCount(); ++k)
        names.push_back(integerInfo[k].name);
    for (unsigned k = 0; k < metaInfo.getCount(); ++k)
        names.push_back(metaInfo[k].name);
    return names;
}

std::vector<std::string> clockNames()
{
    std::vector<std::string> names;
    for (const ClockInfo& clock : ClockInfo::clocks) {
        if (clock.index != tauClock)
            names.push_back(clock.name);
    }
    return names;
}

} // namespace

void processSyntaxCheck()
{
    std::string document = receiveSystem();
    ORKA::ErrorHandler errors;
    ORKA::TimedAutomataSystem system;
    parseDocument(document, errors, &system);

    writeRecords(errors);
    if (errors.hasErrors()) {
        std::cout << "0\n";
        return;
    }
    std::cout << "1\n";
    writeVector({});
    writeVector({});
    writeProcessList(system);
}

void processXMLSystem2()
{
    serverState.finalise();
    std::string document = receiveSystem();
    ORKA::ErrorHandler errors;
    auto network = std::make_unique<ORKA::TimedAutomataSystem>();
    parseDocument(document, errors, network.get());

    if (errors.hasErrors()) {
        writeRecords(errors);
        std::cout << "0\n";
        return;
    }
    // Built before anything is written, so that a model the checker cannot
    // take is refused like one with errors and the kept model stays.
    ModelCheckerHandle checker;
    OwnedState start;
    try {
        checker = createModelChecker(network.get(), serverState.searchOptions);
        start.reset(checker->getInitial());
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        checker = nullptr;
        std::cout << "ok\n";
        writeErrors("error", {ORKA::ErrorHandler::error_t(-1, -1, -1, -1, "", e.what())});
        writeErrors("warning", errors.getWarnings());
        std::cout << ".\n0\n";
        return;
    }
    // Kept before the reply is written: writing may run out of memory, and
    // the start state must then go back with the checker.
    serverState.model = std::move(network);
    serverState.checker = checker;
    serverState.traceStart = std::move(start);
    writeRecords(errors);
    std::cout << "1\n";
    writeVector(variableNames());
    writeVector(clockNames());
    writeProcessList(*serverState.model);
}
