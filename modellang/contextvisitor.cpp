/*
 * Builds the document path of the construct being checked and attaches it to reports. The template
 * callbacks set the current template index, the context operations turn it into a path string, and
 * a report hands this object to the error handler, which fetches the string through get(). The
 * path must therefore be set before the report that should carry it.
 */
#include "modellang/contextvisitor.h"

namespace ORKA {

ContextVisitor::ContextVisitor(ErrorHandler* handler)
    : currentTemplate(-1), handler(handler), pathGiven(false)
{ }

ContextVisitor::~ContextVisitor()
{
    // The handler keeps the path it was given; it must not outlive us as a
    // dangling pointer.
    if (handler != nullptr && pathGiven) {
        handler->setCurrentPath(nullptr);
    }
}

bool ContextVisitor::visitTemplateBefore(template_t& t)
{
    currentTemplate = t.index;
    return true;
}

void ContextVisitor::visitTemplateAfter(template_t&)
{
    // -1 marks the global scope, which setContextDeclaration tests for.
    currentTemplate = -1;
}

std::string ContextVisitor::get() const
{
    return context;
}

namespace {

std::string templatePath(int32_t templateIndex)
{
    // Template indices start at 0 and path positions at 1, so index 0 gives "/nta/template[1]".
    return "/nta/template[" + std::to_string(templateIndex + 1) + "]";
}

} // namespace

void ContextVisitor::setContextNone()
{
    context.clear();
}

void ContextVisitor::setContextDeclaration()
{
    if (currentTemplate == -1) {
        context = "/nta/declaration";
    } else {
        context = templatePath(currentTemplate) + "/declaration";
    }
}

void ContextVisitor::setContextParameters()
{
    context = templatePath(currentTemplate) + "/parameter";
}

void ContextVisitor::setContextInvariant(const state_t& location)
{
    context = templatePath(currentTemplate) + "/location[" + std::to_string(location.index + 1) +
        "]/label[@kind=\"invariant\"]";
}

void ContextVisitor::setEdgeContext(const edge_t& edge, const char* kind)
{
    // With template index 0, edge index 2 and kind "guard" this gives
    // /nta/template[1]/transition[3]/label[@kind="guard"].
    context = templatePath(currentTemplate) + "/transition[" + std::to_string(edge.index + 1) +
        "]/label[@kind=\"" + kind + "\"]";
}

void ContextVisitor::setContextSelect(const edge_t& edge)
{
    setEdgeContext(edge, "select");
}

void ContextVisitor::setContextGuard(const edge_t& edge)
{
    setEdgeContext(edge, "guard");
}

void ContextVisitor::setContextSync(const edge_t& edge)
{
    setEdgeContext(edge, "synchronisation");
}

void ContextVisitor::setContextAssignment(const edge_t& edge)
{
    setEdgeContext(edge, "assignment");
}

void ContextVisitor::setContextInstantiation()
{
    context = "/nta/instantiation";
}

void ContextVisitor::prepareReport(const expression_t& expression)
{
    // The path must go first because setCurrentPath resets the position. An empty expression has
    // no position to read, so the reset values of -1 stay in force.
    handler->setCurrentPath(this);
    pathGiven = true;
    if (!expression.empty()) {
        handler->setCurrentPosition(expression.getPosition());
    }
}

void ContextVisitor::handleError(const expression_t& expression, const std::string& message)
{
    if (handler == nullptr) {
        return;
    }
    prepareReport(expression);
    // The message is passed as an argument, not as the format, so a "%" in it is not taken for a
    // conversion.
    handler->handleError("%s", message.c_str());
}

void ContextVisitor::handleWarning(const expression_t& expression, const std::string& message)
{
    if (handler == nullptr) {
        return;
    }
    prepareReport(expression);
    handler->handleWarning("%s", message.c_str());
}

} // namespace ORKA
