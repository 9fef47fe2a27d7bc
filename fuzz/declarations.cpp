// A text of the model language through the parser, the system builder and
// the type checker. The first byte picks the syntax (bit 0: new) and what
// the text holds (bit 1: a whole model, else global declarations).

#include "fuzz/fuzz_target.h"

#include "modellang/error.h"
#include "modellang/parser.h"
#include "modellang/system.h"
#include "modellang/systembuilder.h"
#include "modellang/typechecker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    bool newSyntax = (data[0] & 1) != 0;
    ORKA::qol_part_t part = (data[0] & 2) ? ORKA::PART_SYSTEM_TEXT : ORKA::PART_DECLARATIONS;
    std::string text = inputText(data + 1, size - 1);
    ORKA::ErrorHandler errors;
    ORKA::TimedAutomataSystem system;
    {
        ORKA::SystemBuilder builder(&system);
        parseQOL(text.c_str(), &builder, &errors, newSyntax, part);
    }
    if (!errors.hasErrors()) {
        ORKA::TypeChecker checker(&system, &errors);
        system.accept(checker);
    }
    errors.setCurrentPath(nullptr);
    resetParserState();
    return 0;
}
