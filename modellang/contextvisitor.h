#pragma once

// Document paths of the constructs the type checker works on.
//
// A ContextVisitor follows the walk over a network (it learns the current
// template from visitTemplateBefore and visitTemplateAfter) and names the
// construct at hand through its context operations. Its reports attach that
// path and the position of an expression to every message.

#include <cstdint>
#include <string>

#include "modellang/error.h"
#include "modellang/expression.h"
#include "modellang/system.h"

namespace ORKA {

class ContextVisitor : public SystemVisitor, private XPath
{
public:
    // No current template and an empty path. `handler` may be null, which
    // silences every report; it is not owned and must outlive the visitor.
    explicit ContextVisitor(ErrorHandler* handler);
    // Clears the handler's path when this visitor has reported through it,
    // so that the handler never asks a destroyed visitor for its text. (A
    // path another object set after our last report is cleared too: the
    // handler cannot tell.)
    ~ContextVisitor() override;

    ContextVisitor(const ContextVisitor&) = delete;
    ContextVisitor& operator=(const ContextVisitor&) = delete;

    // Makes `t` the current template (its index numbers the paths) and
    // answers true. Subclasses that replace it call it first.
    bool visitTemplateBefore(template_t& t) override;
    // Leaves the current template.
    void visitTemplateAfter(template_t& t) override;

    // The context operations replace the path; they report nothing. The
    // template forms other than the declaration need a current template.
    // Numbers count from 1: the template, location and edge indices plus 1.
    void setContextNone();        // ""
    void setContextDeclaration(); // "/nta/declaration" or "/nta/template[T]/declaration"
    void setContextParameters();  // "/nta/template[T]/parameter"
    void setContextInvariant(const state_t& location);
    void setContextSelect(const edge_t& edge);
    void setContextGuard(const edge_t& edge);
    void setContextSync(const edge_t& edge);
    void setContextAssignment(const edge_t& edge);
    void setContextInstantiation(); // "/nta/instantiation"
    // The current path, and a path taken before made current again (for a
    // report on a construct the walk has already left).
    const std::string& getContext() const { return context; }
    void setContext(const std::string& path) { context = path; }

    // Records an error (a warning) carrying the current path, the position
    // of `expression` (-1s for the empty expression) and `message` unchanged
    // ("%" included). Nothing happens without a handler.
    void handleError(const expression_t& expression, const std::string& message);
    void handleWarning(const expression_t& expression, const std::string& message);

private:
    std::string get() const override;
    // Points the handler at this visitor and the expression's position.
    void prepareReport(const expression_t& expression);
    void setEdgeContext(const edge_t& edge, const char* kind);

    int32_t currentTemplate;
    std::string context;
    ErrorHandler* handler;
    bool pathGiven; // whether the handler was pointed at this visitor
};

} // namespace ORKA
