#pragma once
#include <list>

#include "base/Object.h"
#include "base/Pointer.h"
#include "modellang/error.h"
#include "modellang/expressionbuilder.h"
#include "modellang/typechecker.h"
#include "verifier/check/PropInfo.h"
#include "verifier/model/compiler/CommonBuilder.h"

// Turns a request text into type-checked, compiled properties of the active
// model. The property parser drives it; names resolve in the model's global
// declarations. Only TavrinSystem::getPropertyBuilder creates it; the model
// must be active while it parses.
class PropertyBuilder : public ORKA::ExpressionBuilder, public base::Object
{
public:
    explicit PropertyBuilder(const base::Pointer<CommonBuilder>& commonBuilder);
    ~PropertyBuilder() override;

    // clear(), then parses `text` as a property list into this builder.
    // 0 when the parse ran to its end, -1 when it was abandoned; errors are
    // read through hasErrors(). Exceptions of the condition compiler pass
    // through unchanged; a later parse starts afresh.
    int parse(const char* text);
    bool hasErrors() const { return errorLog.hasErrors(); }
    const ORKA::ErrorHandler& getErrors() const { return errorLog; }
    // Accepted properties in text order: exactly those before the first
    // error of the text.
    const std::list<PropInfo>& getProperties() const { return infos; }
    // Forgets the records, errors and warnings.
    void clear();
    bool didQuit() const { return quitSeen; }

    // The parser's callbacks. property: the expressions of one property are
    // on the stack (p below q for LEADSTO); type-checks them and, while no
    // error is recorded at all, compiles and records them; a property whose
    // search would expand a normal form of more than NORMAL_FORM_LIMIT
    // conjunctions is recorded as the error "Property is too complex"
    // instead. Pops them either way, never more than the stack holds. Throws Bug "Invalid property
    // type" for a kind outside EF, EG, AF, AG, LEADSTO, and Bug when the
    // stack lacks an expression although no error was recorded.
    void property(ORKA::Constants::kind_t kind, int line) override;
    void quit() override { quitSeen = true; }
    bool allowProcessReferences() override { return true; }

private:
    bool quitSeen = false;
    std::list<PropInfo> infos;
    base::Pointer<CommonBuilder> commonBuilder;
    ORKA::ErrorHandler errorLog;
    ORKA::TypeChecker typeChecker;
};
