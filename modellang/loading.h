#pragma once

// The loading entry points: read a model (an XML document or a whole model
// text) into a network and, when reading recorded no error, type-check it;
// read and check one expression.
//
// Every problem goes to `handler` (never null), in the order in which it
// arises: the document's structure, syntax errors, refusals of the builder,
// then type errors, which therefore come only for a model read without
// error. The handler is left without current path. The text parser behind
// every loader keeps static state: loaders never run concurrently.
//
// `newSyntax` picks the label syntax: true for the new one, false for the
// old one. Exceptions other than the model's own faults (running out of
// memory, NotSupportedException) pass through to the caller.

#include <cstdio>
#include <string_view>

#include "modellang/abstractbuilder.h"
#include "modellang/error.h"
#include "modellang/expression.h"
#include "modellang/system.h"

// --- Model level: `system` is empty and stays the caller's. Each answers
// true when `handler` holds no error at the end (warnings not counted).

// An XML model document: every byte of `document`, zero bytes included.
bool parseXMLBuffer(std::string_view document, ORKA::ErrorHandler* handler,
                    ORKA::TimedAutomataSystem* system, bool newSyntax);
// An XML model document in the file `filename`.
bool parseXMLFile(const char* filename, ORKA::ErrorHandler* handler,
                  ORKA::TimedAutomataSystem* system, bool newSyntax);
// A whole model in the textual model language, ended by a NUL.
bool parseQOL(const char* text, ORKA::ErrorHandler* handler, ORKA::TimedAutomataSystem* system,
              bool newSyntax);
// A whole model text read from `stream` to its end.
bool parseQOL(FILE* stream, ORKA::ErrorHandler* handler, ORKA::TimedAutomataSystem* system,
              bool newSyntax);

// --- Builder level: the document's structure and texts go to `builder`,
// which keeps what it built. Each answers 0 when the walk completed and -1
// when the document could not be opened or the walk was abandoned; either
// way the cause is recorded in `handler`. libxml2 writes nothing to standard
// error: the record of a malformed document names its first message. A
// document in an encoding other than UTF-8, UTF-16, ISO-8859-1 and ASCII
// is refused before libxml2 reads it ("Malformed XML document (line L:
// Unsupported encoding NAME)"), so that no converter is ever loaded.

// A document of every byte of `document`, zero bytes included (so UTF-16
// too); one over 2 GiB is refused.
int parseXMLBuffer(std::string_view document, ORKA::ParserBuilder* builder,
                   ORKA::ErrorHandler* handler, bool newSyntax);
// A document in the file `filename`; blank text nodes are dropped.
int parseXMLFile(const char* filename, ORKA::ParserBuilder* builder, ORKA::ErrorHandler* handler,
                 bool newSyntax);

// One expression whose names resolve in the global declarations of
// `system`: the expression the text gave (the empty expression when the
// text failed before its first operand), typed by the type checker when
// reading recorded no error; also answered when errors were recorded.
ORKA::expression_t parseExpression(const char* text, ORKA::ErrorHandler* handler,
                                   ORKA::TimedAutomataSystem* system, bool newSyntax);
