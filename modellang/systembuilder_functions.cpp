#include "modellang/systembuilder.h"

#include <cassert>
#include <memory>
#include <typeinfo>

#include "modellang/typeexception.h"

namespace ORKA {

void SystemBuilder::declFuncBegin(const char* name, uint32_t)
{
    closeFunction(); // functions do not nest
    // A result without range gets the default one, as an int variable would.
    const type_t result = withRangedIntegers(topType());
    popType();
    const type_t type = type_t::createFunction(params, result);
    // Everything that may run out of memory comes before the function is
    // open: closeFunction relies on an open function having its body.
    frame_t scope = frame_t::createFrame(frame);
    scope.add(params);
    frame_t nextParams = frame_t::createFrame();
    std::unique_ptr<BlockStatement> body(new BlockStatement(scope));
    blocks.reserve(1);
    function_t* function = nullptr;
    const bool isNew = getCurrentDeclarationBlock()->addFunction(type, name, function);
    function->body = body.release();
    blocks.push_back(function->body);
    frame = scope;
    params = nextParams;
    currentFun = function;
    if (!isNew) {
        errorHandler->handleError("%s", "Duplicate definition");
    }
}

void SystemBuilder::declFuncEnd()
{
    closeFunction();
}

void SystemBuilder::closeFunction()
{
    if (currentFun == nullptr) {
        return;
    }
    BlockStatement* body = currentFun->body;
    assert(body != nullptr);
    // Blocks above the body were never appended to anything: only a syntax
    // error leaves them, and they are ours to delete.
    while (!blocks.empty() && blocks.back() != body) {
        delete blocks.back();
        blocks.pop_back();
    }
    blocks.clear();
    frame = body->frame.getParent();
    currentFun = nullptr;
}

void SystemBuilder::exprCallBegin(const char* name)
{
    ExpressionBuilder::exprCallBegin(name);
    if (currentFun != nullptr && fragments.back().getSymbol() == currentFun->symbol) {
        throw TypeException("%s", "recursion is not allowed");
    }
}

void SystemBuilder::append(std::unique_ptr<Statement> statement)
{
    if (blocks.empty()) {
        return;
    }
    blocks.back()->stats.push_back(statement.get());
    statement.release();
}

std::unique_ptr<Statement> SystemBuilder::takeBody()
{
    if (blocks.empty() || blocks.back()->stats.empty()) {
        return std::make_unique<EmptyStatement>();
    }
    return std::unique_ptr<Statement>(blocks.back()->pop_stat());
}

void SystemBuilder::openBlock(std::unique_ptr<BlockStatement> block)
{
    if (blocks.empty()) {
        return;
    }
    blocks.push_back(block.get());
    block.release();
}

BlockStatement* SystemBuilder::closeBlock()
{
    if (blocks.size() < 2) {
        return nullptr; // only the body, or no function
    }
    // Appended before it leaves `blocks`, so that it always has one owner.
    BlockStatement* block = blocks.back();
    blocks[blocks.size() - 2]->stats.push_back(block);
    blocks.pop_back();
    return block;
}

void SystemBuilder::blockBegin()
{
    if (blocks.empty()) {
        return;
    }
    frame_t scope = frame_t::createFrame(frame);
    openBlock(std::make_unique<BlockStatement>(scope));
    frame = scope;
}

void SystemBuilder::blockEnd()
{
    BlockStatement* block = closeBlock();
    // A switch, case or default shares its surrounding scope.
    if (block != nullptr && typeid(*block) == typeid(BlockStatement)) {
        frame = block->frame.getParent();
    }
}

void SystemBuilder::emptyStatement()
{
    append(std::make_unique<EmptyStatement>());
}

void SystemBuilder::breakStatement()
{
    append(std::make_unique<BreakStatement>());
}

void SystemBuilder::continueStatement()
{
    append(std::make_unique<ContinueStatement>());
}

void SystemBuilder::exprStatement()
{
    append(std::make_unique<ExprStatement>(takeTop()));
}

void SystemBuilder::returnStatement(bool hasValue)
{
    if (hasValue) {
        append(std::make_unique<ReturnStatement>(takeTop()));
    } else {
        append(std::make_unique<ReturnStatement>());
    }
}

void SystemBuilder::forBegin() { }

void SystemBuilder::forEnd()
{
    std::unique_ptr<Statement> body = takeBody();
    requireOperands(3);
    expression_t step = takeTop();
    expression_t condition = takeTop();
    expression_t init = takeTop();
    auto loop = std::make_unique<ForStatement>(init, condition, step, body.get());
    body.release();
    append(std::move(loop));
}

void SystemBuilder::whileBegin() { }

void SystemBuilder::whileEnd()
{
    std::unique_ptr<Statement> body = takeBody();
    auto loop = std::make_unique<WhileStatement>(takeTop(), body.get());
    body.release();
    append(std::move(loop));
}

void SystemBuilder::doWhileBegin() { }

void SystemBuilder::doWhileEnd()
{
    std::unique_ptr<Statement> body = takeBody();
    auto loop = std::make_unique<DoWhileStatement>(body.get(), takeTop());
    body.release();
    append(std::move(loop));
}

void SystemBuilder::ifBegin() { }

void SystemBuilder::ifElse() { }

void SystemBuilder::ifEnd(bool hasElse)
{
    std::unique_ptr<Statement> otherwise = hasElse ? takeBody() : nullptr;
    std::unique_ptr<Statement> then = takeBody();
    auto branch = std::make_unique<IfStatement>(takeTop(), then.get(), otherwise.get());
    then.release();
    otherwise.release();
    append(std::move(branch));
}

void SystemBuilder::iterationBegin(const char* name)
{
    if (blocks.empty()) {
        popType(); // no function open: nothing to iterate in
        return;
    }
    frame_t scope = frame_t::createFrame(frame);
    frame = scope;
    declVar(name, 0, false);
    declVarEnd();
    // Found in the new scope once declared; a refused declaration (its error
    // already recorded) lets the name reach an outer symbol, or none.
    symbol_t iterator;
    resolve(name, iterator);
    append(std::make_unique<IterationStatement>(iterator, scope, nullptr));
    const type_t type = iterator != symbol_t() ? iterator.getType() : type_t::VOID_TYPE;
    if (type.getBase() != type_t::INT || type.getRange().first.empty()) {
        throw TypeException("%s", "Iterator is limited to integer types with a specified range.");
    }
}

void SystemBuilder::iterationEnd(const char*)
{
    std::unique_ptr<Statement> body = takeBody();
    IterationStatement* iteration = dynamic_cast<IterationStatement*>(body.get());
    if (iteration != nullptr && iteration->stat == nullptr) {
        // The body was lost to a syntax error: the iteration itself came back.
        iteration->stat = new EmptyStatement();
    } else {
        iteration = nullptr;
        if (!blocks.empty() && !blocks.back()->stats.empty()) {
            iteration = dynamic_cast<IterationStatement*>(blocks.back()->back());
        }
        if (iteration == nullptr || iteration->stat != nullptr) {
            append(std::move(body)); // no open iteration to give it to
            return;
        }
        iteration->stat = body.release();
    }
    frame = iteration->frame.getParent();
    if (body) {
        append(std::move(body));
    }
}

void SystemBuilder::switchBegin()
{
    expression_t condition = takeTop();
    openBlock(std::make_unique<SwitchStatement>(frame, condition));
}

void SystemBuilder::caseBegin()
{
    expression_t condition = takeTop();
    openBlock(std::make_unique<CaseStatement>(frame, condition));
}

void SystemBuilder::defaultBegin()
{
    openBlock(std::make_unique<DefaultStatement>(frame));
}

void SystemBuilder::switchEnd()
{
    closeBlock();
}

void SystemBuilder::caseEnd()
{
    closeBlock();
}

void SystemBuilder::defaultEnd()
{
    closeBlock();
}

} // namespace ORKA
