// A model document through the XML reader, the system builder and the type
// checker, as "syntaxCheck" runs them.

#include "fuzz/fuzz_target.h"

#include "modellang/error.h"
#include "modellang/loading.h"
#include "modellang/parser.h"
#include "modellang/system.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text = inputText(data, size);
    ORKA::ErrorHandler errors;
    ORKA::TimedAutomataSystem system;
    bool accepted = parseXMLBuffer(text.c_str(), &errors, &system, true);
    // An accepted model has no error, a refused one at least one.
    if (accepted == errors.hasErrors()) __builtin_trap();
    resetParserState();
    return 0;
}
