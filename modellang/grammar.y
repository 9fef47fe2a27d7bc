/* The grammar of the model language (new and old syntax), of its parts and
 * of the property language. One automaton serves all parse modes: the entry
 * points put a start token before the text.
 *
 * The syntax error texts, the recovery and the point at which callbacks are
 * made all follow from this automaton, so productions, their order and the
 * mid-rule actions must stay exactly as they are (a test checks the sizes).
 */

%code requires {
#include "modellang/parserstate.h"
}

%code {
#include <cstring>
#include <new>
#include <string>

#include "modellang/abstractbuilder.h"
#include "modellang/error.h"
#include "modellang/typeexception.h"

using namespace ORKA;
using namespace ORKA::Constants;
using namespace ORKA::textparser;

namespace {

// Sets the span from the start of `first` to the end of `last` on the error
// handler and on the builder, then makes the callback; a TypeException it
// throws is recorded at that span and the parse goes on.
template <class Callback>
void call(const Position& first, const Position& last, Callback callback)
{
    errorHandler->setCurrentPosition(first.first_line, first.first_column,
                                     last.last_line, last.last_column);
    ch->setPosition(position_t(first.first_line, first.first_column,
                               last.last_line, last.last_column));
    try {
        callback();
    } catch (const TypeException& exception) {
        errorHandler->handleError("%s", exception.what());
    }
}

// Records a recovery message where the last error was recorded.
void recovery(const char* message);

// The error token's span, gathered from what recovery threw away since the
// last error token was shifted: first the discarded lookahead, if any, then
// the popped symbols from the top down. Nothing thrown away: the empty span
// after the symbol below. (Mid-rule action symbols get no destructor call;
// their empty span lies at the end of the symbol below them, which is thrown
// away with them unless they are the deepest symbol popped.)
struct DiscardedSpan {
    bool any = false;
    Position first{}; // the deepest symbol popped, or the discarded lookahead
    Position last{};  // the discarded lookahead, or the topmost symbol popped
};
DiscardedSpan discarded;

void noteDiscarded(const char* why, const Position& location);
void errorTokenLocation(Position& current, const Position& below);

} // namespace

#define CALL(first, last, callback) call(first, last, [&] { ch->callback; })

// Locations of reductions span their symbols; an empty one sits at the end
// of the symbol below. The error token gets its own span (see above).
#define YYLLOC_DEFAULT(Current, Rhs, N)                                       \
    do {                                                                      \
        if (&(Rhs)[0] == &yyerror_range[0]) {                                 \
            errorTokenLocation(Current, yylsp[-1]);                           \
        } else if (N) {                                                       \
            (Current).first_line = YYRHSLOC(Rhs, 1).first_line;               \
            (Current).first_column = YYRHSLOC(Rhs, 1).first_column;           \
            (Current).last_line = YYRHSLOC(Rhs, N).last_line;                 \
            (Current).last_column = YYRHSLOC(Rhs, N).last_column;             \
        } else {                                                              \
            (Current).first_line = (Current).last_line = YYRHSLOC(Rhs, 0).last_line; \
            (Current).first_column = (Current).last_column = YYRHSLOC(Rhs, 0).last_column; \
        }                                                                     \
    } while (0)

// The stacks hold 200 entries and never grow: the generated parser cannot
// relocate our location type, so a full stack ends the parse. Nothing is
// ever allocated for them; this makes the never-run release of a grown
// stack an empty statement.
#define YYINITDEPTH 200
#define YYMAXDEPTH 200
#define YYSTACK_USE_ALLOCA 1
}

%define api.prefix {orka_}
%define api.location.type {ORKA::Position}
%locations
%define parse.error custom

%union {
    char string[64];
    int number;
}

/* Recovery's discarded symbols make up the error token's location. */
%destructor { noteDiscarded(yymsg, @$); } <*> <> error

%initial-action { discarded = DiscardedSpan(); }

/* Token numbers follow this order; syntax errors list expected tokens in it. */
%token T_ASSIGNMENT T_ASSPLUS T_ASSMINUS T_ASSMULT T_ASSDIV T_ASSMOD T_ASSOR
%token T_ASSAND T_ASSXOR T_ASSLSHIFT T_ASSRSHIFT
%token T_EXCLAM T_INCREMENT T_DECREMENT
%token T_PLUS T_MINUS T_MULT T_DIV T_MIN T_MAX T_MOD T_OR T_XOR
%token T_LSHIFT T_RSHIFT T_BOOL_AND T_BOOL_OR
%token T_KW_AND T_KW_OR T_KW_IMPLY T_KW_NOT
%token T_LT T_LEQ T_EQ T_NEQ T_GEQ T_GT
%token T_FOR T_WHILE T_DO T_BREAK T_CONTINUE T_SWITCH T_IF T_ELSE
%token T_CASE T_DEFAULT T_RETURN
%token T_CHAN_PRIORITY T_PROC_PRIORITY
%token T_TYPEDEF T_STRUCT T_CONST T_OLDCONST T_URGENT T_BROADCAST
%token T_TRUE T_FALSE T_META
%token T_SYSTEM T_PROCESS T_STATE T_COMMIT T_INIT T_TRANS T_ARROW
%token T_SELECT T_GUARD T_SYNC T_ASSIGN T_BEFORE T_AFTER T_PROGRESS
%token T_DEADLOCK T_EF T_EG T_AF T_AG T_LEADSTO T_QUIT
%token T_ERROR
%token <string> T_ID T_TYPENAME
%token <number> T_NAT
%token T_NEW T_NEW_DECLARATION T_NEW_LOCAL_DECL T_NEW_INST T_NEW_SYSTEM
%token T_NEW_PARAMETERS T_NEW_INVARIANT T_NEW_GUARD T_NEW_SYNC T_NEW_ASSIGN
%token T_NEW_SELECT
%token T_OLD T_OLD_DECLARATION T_OLD_LOCAL_DECL T_OLD_INST T_OLD_PARAMETERS
%token T_OLD_INVARIANT T_OLD_GUARD T_OLD_ASSIGN
%token T_PROPERTY T_EXPRESSION

/* From the loosest binding to the tightest. */
%left T_KW_OR T_KW_IMPLY
%left T_KW_AND
%right T_KW_NOT
%right T_ASSIGNMENT T_ASSPLUS T_ASSMINUS T_ASSMULT T_ASSDIV T_ASSMOD T_ASSOR T_ASSAND T_ASSXOR T_ASSLSHIFT T_ASSRSHIFT
%right '?' ':'
%left T_BOOL_OR
%left T_BOOL_AND
%left T_OR
%left T_XOR
%left '&'
%left T_EQ T_NEQ
%left T_LT T_LEQ T_GEQ T_GT
%left T_MIN T_MAX
%left T_LSHIFT T_RSHIFT
%left T_MINUS T_PLUS
%left T_MULT T_DIV T_MOD
%right T_EXCLAM T_INCREMENT T_DECREMENT UOPERATOR
%left '(' ')' '[' ']' '.' '\''

%token ';' ',' '{' '}' '\n'

%type <string> Id
%type <number> TypePrefix Range ArrayDecl VarInit FieldInitList
%type <number> FieldDeclList FieldDecl FieldDeclIdList TypeIdList
%type <number> OptionalParameterList ParameterList
%type <number> OldProcParams OldProcParamList OldProcParam OldProcConstParam
%type <number> ArgList UnaryOp AssignOp Quantifier

/* The else of a nested if belongs to the inner if. */
%expect 1

%start Tavrin

%%

Tavrin:
          T_NEW QOL { CALL(@2, @2, done()); }
        | T_NEW_DECLARATION Declaration
        | T_NEW_LOCAL_DECL ProcLocalDeclList
        | T_NEW_INST Inst
        | T_NEW_SYSTEM System
        | T_NEW_PARAMETERS ParameterList { g_parameter_count = $2; }
        | T_NEW_INVARIANT Expression
        | T_NEW_GUARD Expression { CALL(@2, @2, procGuard()); }
        | T_NEW_SYNC SyncExpr
        | T_NEW_ASSIGN ExprList { CALL(@2, @2, procUpdate()); }
        | T_NEW_SELECT SelectList
        | T_OLD OldQOL { CALL(@2, @2, done()); }
        | T_OLD_DECLARATION OldDeclaration
        | T_OLD_LOCAL_DECL OldVarDeclList
        | T_OLD_INST Inst
        | T_OLD_PARAMETERS OldProcParamList { g_parameter_count = $2; }
        | T_OLD_INVARIANT OldInvariant
        | T_OLD_GUARD OldGuardList { CALL(@2, @2, procGuard()); }
        | T_OLD_ASSIGN ExprList { CALL(@2, @2, procUpdate()); }
        | T_PROPERTY PropertyList
        | T_EXPRESSION Expression
        | T_NEW_SYSTEM error { recovery("'system' expected"); }
        ;

/* ---- A whole model ---------------------------------------------------- */

QOL:
          Declaration Inst System
        ;

OldQOL:
          OldDeclaration Inst System
        ;

/* ---- Instantiations ---------------------------------------------------- */

Inst:
          /* empty */
        | Inst T_ID T_ASSIGNMENT T_ID '(' {
              CALL(@2, @4, instantiationBegin($2, $4));
          } ArgList ')' ';' {
              CALL(@2, @9, instantiationEnd($2, $4, $7));
          }
        | Inst T_ID T_ASSIGNMENT T_ID '(' error ')' ';' {
              recovery("argument expression list expected");
          }
        | Inst T_ID T_ASSIGNMENT T_ID '(' error ';' {
              recovery("')' expected");
          }
        | Inst T_ID T_ASSIGNMENT T_ID error ';' {
              recovery("'(' expected");
          }
        | Inst T_ID error ';' {
              recovery("'=' expected");
          }
        ;

/* ---- The system line --------------------------------------------------- */

System:
          ChanPriorityDecl ProcPriorityDecl SysDecl Progress
        ;

ChanPriorityDecl:
          /* empty */
        | T_CHAN_PRIORITY PriorityOrder ';'
        ;

ProcPriorityDecl:
          /* empty */
        | T_PROC_PRIORITY PriorityOrder ';'
        ;

PriorityOrder:
          T_ID { CALL(@1, @1, lowPriority($1)); }
        | PriorityOrder T_EQ T_ID { CALL(@3, @3, samePriority($3)); }
        | PriorityOrder T_LT T_ID { CALL(@3, @3, higherPriority($3)); }
        | PriorityOrder T_EQ error
        | PriorityOrder T_LT error
        ;

SysDecl:
          T_SYSTEM ProcessList ';'
        | T_SYSTEM ProcessList error ';' { recovery("';' expected"); }
        | T_SYSTEM error ';' { recovery("process identifiers expected"); }
        ;

ProcessList:
          T_ID { CALL(@1, @1, process($1)); }
        | ProcessList ',' T_ID { CALL(@3, @3, process($3)); }
        | ProcessList ',' error { recovery("one more process identifier expected"); }
        ;

Progress:
          /* empty */
        | T_PROGRESS '{' ProgressMeasureList '}'
        ;

ProgressMeasureList:
          /* empty */
        | ProgressMeasureList Expression ':' Expression ';' {
              CALL(@2, @4, declProgress(true));
          }
        | ProgressMeasureList Expression ';' {
              CALL(@2, @2, declProgress(false));
          }
        ;

/* ---- Declarations (new syntax) ----------------------------------------- */

Declaration:
          /* empty */
        | Declaration FunctionDecl
        | Declaration VariableDecl
        | Declaration TypeDecl
        | Declaration ProcDecl
        | Declaration BeforeUpdateDecl
        | Declaration AfterUpdateDecl
        | error ';'
        ;

BeforeUpdateDecl:
          T_BEFORE '{' ExprList '}' { CALL(@3, @3, beforeUpdate()); }
        ;

AfterUpdateDecl:
          T_AFTER '{' ExprList '}' { CALL(@3, @3, afterUpdate()); }
        ;

FunctionDecl:
          Type Id OptionalParameterList '{' {
              CALL(@2, @3, declFuncBegin($2, $3));
          } BlockLocalDeclList StatementList '}' {
              CALL(@1, @8, declFuncEnd());
          }
        ;

OptionalParameterList:
          '(' ')' { $$ = 0; }
        | '(' ParameterList ')' { $$ = $2; }
        | '(' error ')' { $$ = 0; }
        ;

ParameterList:
          Parameter { $$ = 1; }
        | ParameterList ',' Parameter { $$ = $1 + 1; }
        ;

Parameter:
          Type '&' T_ID ArrayDecl {
              CALL(@1, @4, declParameter($3, true, $4));
              CALL(@1, @4, declParameterEnd());
          }
        | Type T_ID ArrayDecl {
              CALL(@1, @3, declParameter($2, false, $3));
              CALL(@1, @3, declParameterEnd());
          }
        | Type error { recovery("parameter identifier expected"); }
        ;

VariableDecl:
          Type DeclIdList ';' { CALL(@1, @3, declVarEnd()); }
        ;

DeclIdList:
          DeclId
        | DeclIdList ',' DeclId
        ;

DeclId:
          Id ArrayDecl VarInit { CALL(@1, @3, declVar($1, $2, $3)); }
        ;

VarInit:
          /* empty */ { $$ = false; }
        | T_ASSIGNMENT Initializer { $$ = true; }
        ;

Initializer:
          Expression
        | '{' FieldInitList '}' { CALL(@1, @3, declInitialiserList($2)); }
        ;

FieldInitList:
          FieldInit { $$ = 1; }
        | FieldInitList ',' FieldInit { $$ = $1 + 1; }
        ;

FieldInit:
          Id ':' Initializer { CALL(@1, @3, declFieldInit($1)); }
        | Initializer { CALL(@1, @1, declFieldInit("")); }
        ;

ArrayDecl:
          /* empty */ { $$ = 0; }
        | ArrayDecl '[' Expression ']' { $$ = $1 + 1; }
        | ArrayDecl '[' error ']' {
              CALL(@3, @3, exprNat(1));
              recovery("constant expression expected");
              $$ = $1 + 1;
          }
        ;

TypeDecl:
          T_TYPEDEF Type TypeIdList ';' { CALL(@1, @4, declTypeDefEnd()); }
        | T_TYPEDEF error ';' { CALL(@1, @3, declTypeDefEnd()); }
        ;

TypeIdList:
          TypeId { $$ = 1; }
        | TypeIdList ',' TypeId { $$ = $1 + 1; }
        | TypeIdList ',' error {
              recovery("one more type identifier expected");
              $$ = $1 + 1;
          }
        ;

TypeId:
          Id ArrayDecl { CALL(@1, @2, declTypeDef($1, $2)); }
        ;

/* A type without prefix is positioned from its type name or "struct". */
Type:
          TypePrefix T_TYPENAME Range {
              CALL($1 ? @1 : @2, @3, typeName($1, $2, $3));
          }
        | TypePrefix T_STRUCT '{' FieldDeclList '}' {
              CALL($1 ? @1 : @2, @5, typeStruct($1, $4));
          }
        | TypePrefix T_STRUCT '{' error '}' {
              recovery("member declarations expected");
              CALL($1 ? @1 : @2, @5, typeStruct($1, 0));
          }
        ;

Id:
          T_ID { copyName($$, $1); }
        | T_TYPENAME { copyName($$, $1); }
        ;

FieldDeclList:
          FieldDecl { $$ = $1; }
        | FieldDeclList FieldDecl { $$ = $1 + $2; }
        | FieldDeclList error {
              recovery("member declarations expected");
              $$ = $1;
          }
        ;

FieldDecl:
          Type FieldDeclIdList ';' {
              CALL(@1, @3, structFieldEnd());
              $$ = $2;
          }
        | Type FieldDeclIdList error ';' {
              recovery("';' expected");
              CALL(@1, @4, structFieldEnd());
              $$ = $2;
          }
        | Type error ';' {
              recovery("member identifier expected");
              $$ = 0;
          }
        | error ';' {
              recovery("member type identifier expected");
              $$ = 0;
          }
        ;

FieldDeclIdList:
          FieldDeclId { $$ = 1; }
        | FieldDeclIdList ',' FieldDeclId { $$ = $1 + 1; }
        ;

FieldDeclId:
          Id ArrayDecl { CALL(@1, @2, structField($1, $2)); }
        ;

TypePrefix:
          /* empty */ { $$ = 0; }
        | T_URGENT { $$ = 2; }
        | T_BROADCAST { $$ = 4; }
        | T_URGENT T_BROADCAST { $$ = 6; }
        | T_CONST { $$ = 1; }
        | T_META { $$ = 8; }
        ;

Range:
          /* empty */ { $$ = 0; }
        | '[' Expression ']' { $$ = 1; }
        | '[' Expression ',' Expression ']' { $$ = 2; }
        | '[' error ']' { $$ = 0; }
        ;

/* ---- Templates ---------------------------------------------------------- */

ProcDecl:
          T_PROCESS Id OptionalParameterList '{' {
              CALL(@1, @4, procBegin($2, $3));
          } ProcBody '}' {
              CALL(@6, @7, procEnd());
          }
        | T_PROCESS Id '{' {
              recovery("'(' expected");
              CALL(@1, @3, procBegin($2, 0));
          } ProcBody '}' {
              CALL(@4, @5, procEnd());
          }
        ;

ProcBody:
          ProcLocalDeclList States LocFlags Init Transitions
        ;

ProcLocalDeclList:
          /* empty */
        | ProcLocalDeclList FunctionDecl
        | ProcLocalDeclList VariableDecl
        | ProcLocalDeclList TypeDecl
        ;

States:
          T_STATE StateDeclList ';'
        | T_STATE StateDeclList error ';' { recovery("';' expected"); }
        | T_STATE error ';' { recovery("state declaration expected"); }
        | error ';'
        ;

StateDeclList:
          StateDecl
        | StateDeclList ',' StateDecl
        | StateDeclList ',' error { recovery("one more state declaration expected"); }
        ;

StateDecl:
          T_ID { CALL(@1, @1, procState($1, false)); }
        | T_ID '{' Expression '}' { CALL(@1, @4, procState($1, true)); }
        | T_ID '{' error '}' {
              recovery("invariant expression expected");
              CALL(@1, @4, procState($1, false));
          }
        ;

LocFlags:
          /* empty */
        | Commit
        | Urgent
        | Commit Urgent
        ;

Commit:
          T_COMMIT CStateList ';'
        | T_COMMIT CStateList error ';' { recovery("';' expected"); }
        | T_COMMIT CStateList error { recovery("';' expected"); }
        | T_COMMIT error ';' { recovery("state identifier expected"); }
        | T_COMMIT error { recovery("state identifier expected"); }
        ;

Urgent:
          T_URGENT UStateList ';'
        | T_URGENT UStateList error ';' { recovery("';' expected"); }
        | T_URGENT UStateList error { recovery("';' expected"); }
        | T_URGENT error ';' { recovery("state identifier expected"); }
        | T_URGENT error { recovery("state identifier expected"); }
        ;

CStateList:
          T_ID { CALL(@1, @1, procStateCommit($1)); }
        | CStateList ',' T_ID { CALL(@1, @3, procStateCommit($3)); }
        | CStateList ',' error { recovery("one more state identifier expected"); }
        ;

UStateList:
          T_ID { CALL(@1, @1, procStateUrgent($1)); }
        | UStateList ',' T_ID { CALL(@1, @3, procStateUrgent($3)); }
        | UStateList ',' error { recovery("one more state identifier expected"); }
        ;

Init:
          T_INIT T_ID ';' { CALL(@1, @3, procStateInit($2)); }
        | error ';'
        ;

Transitions:
          /* empty */
        | T_TRANS TransitionList ';'
        | T_TRANS error ';' { recovery("';' expected"); }
        ;

TransitionList:
          Transition
        | TransitionList ',' TransitionOpt
        ;

Transition:
          T_ID T_ARROW T_ID '{' {
              CALL(@1, @3, procEdgeBegin($1, $3));
          } Select Guard Sync Assign '}' {
              copyName(rootTransId, $1);
              CALL(@1, @8, procEdgeEnd($1, $3));
          }
        ;

TransitionOpt:
          T_ARROW T_ID '{' {
              CALL(@1, @2, procEdgeBegin(rootTransId, $2));
          } Select Guard Sync Assign '}' {
              CALL(@1, @7, procEdgeEnd(rootTransId, $2));
          }
        | Transition
        ;

Select:
          /* empty */
        | T_SELECT SelectList ';'
        ;

SelectList:
          Id ':' Type { CALL(@1, @3, procSelect($1)); }
        | SelectList ',' Id ':' Type { CALL(@3, @5, procSelect($3)); }
        ;

Guard:
          /* empty */
        | T_GUARD Expression ';' { CALL(@2, @2, procGuard()); }
        | T_GUARD Expression error ';' {
              recovery("';' expected");
              CALL(@2, @3, procGuard());
          }
        | T_GUARD error ';' { recovery("guard expression expected"); }
        ;

Sync:
          /* empty */
        | T_SYNC SyncExpr ';'
        | T_SYNC SyncExpr error ';' { recovery("';' expected"); }
        | T_SYNC SyncExpr error { recovery("';' expected"); }
        | T_SYNC error ';' { recovery("synchronization expression expected"); }
        ;

SyncExpr:
          Expression T_EXCLAM { CALL(@1, @2, procSync(SYNC_SEND)); }
        | Expression '?' { CALL(@1, @2, procSync(SYNC_RECEIVE)); }
        | Expression error T_EXCLAM {
              recovery("'!' expected");
              CALL(@1, @2, procSync(SYNC_RECEIVE));
          }
        | Expression error '?' {
              recovery("'?' expected");
              CALL(@1, @2, procSync(SYNC_RECEIVE));
          }
        | Expression error {
              recovery("'!' or '?' expected");
              CALL(@1, @2, procSync(SYNC_RECEIVE));
          }
        ;

Assign:
          /* empty */
        | T_ASSIGN ExprList ';' { CALL(@2, @2, procUpdate()); }
        | T_ASSIGN error ';' { recovery("assignment expression expected"); }
        ;

/* ---- Old syntax ---------------------------------------------------------- */

OldDeclaration:
          /* empty */
        | OldDeclaration OldVarDecl
        | OldDeclaration OldProcDecl
        ;

OldVarDecl:
          VariableDecl
        | T_OLDCONST {
              CALL(@1, @1, typeName(1, "int", 0));
          } OldConstDeclIdList ';' {
              CALL(@1, @3, declVarEnd());
          }
        | T_OLDCONST error ';'
        ;

OldConstDeclIdList:
          OldConstDeclId
        | OldConstDeclIdList ',' OldConstDeclId
        ;

OldConstDeclId:
          T_ID ArrayDecl Initializer { CALL(@1, @3, declVar($1, $2, true)); }
        ;

OldProcDecl:
          T_PROCESS Id OldProcParams '{' {
              CALL(@1, @4, procBegin($2, $3));
          } OldProcBody '}' {
              CALL(@5, @6, procEnd());
          }
        | T_PROCESS Id OldProcParams error '{' {
              recovery("'{' expected");
              CALL(@1, @5, procBegin($2, $3));
          } OldProcBody '}' {
              CALL(@6, @7, procEnd());
          }
        | T_PROCESS Id error '{' {
              recovery("'(' or '{' expected");
              CALL(@1, @4, procBegin($2, 0));
          } OldProcBody '}' {
              CALL(@5, @6, procEnd());
          }
        | T_PROCESS error '{' {
              recovery("process identifiers expected");
              CALL(@1, @3, procBegin("_", 0));
          } OldProcBody '}' {
              CALL(@4, @5, procEnd());
          }
        | T_PROCESS Id '{' {
              CALL(@1, @3, procBegin($2, 0));
          } OldProcBody '}' {
              CALL(@4, @5, procEnd());
          }
        ;

OldProcParams:
          '(' ')' { $$ = 0; }
        | '(' OldProcParamList ')' { $$ = $2; }
        | '(' error ')' {
              recovery("parameters expected");
              $$ = 0;
          }
        ;

OldProcParamList:
          OldProcParam {
              CALL(@1, @1, declParameterEnd());
              $$ = $1;
          }
        | OldProcConstParam {
              CALL(@1, @1, declParameterEnd());
              $$ = $1;
          }
        | OldProcParamList ';' OldProcParam {
              CALL(@1, @3, declParameterEnd());
              $$ = $1 + $3;
          }
        | OldProcParamList ';' OldProcConstParam {
              CALL(@1, @3, declParameterEnd());
              $$ = $1 + $3;
          }
        | OldProcParamList ';' {
              recovery("one more parameter declaration expected");
              $$ = $1;
          }
        ;

/* Scalar parameters are references, arrays are passed by value. */
OldProcParam:
          Type T_ID ArrayDecl {
              CALL(@1, @3, declParameter($2, $3 == 0, $3));
              $$ = 1;
          }
        | OldProcParam ',' T_ID ArrayDecl {
              CALL(@1, @4, declParameter($3, $4 == 0, $4));
              $$ = $1 + 1;
          }
        ;

OldProcConstParam:
          T_OLDCONST T_ID ArrayDecl {
              CALL(@1, @1, typeName(1, "int", 0));
              CALL(@2, @3, declParameter($2, false, $3));
              $$ = 1;
          }
        | OldProcConstParam ',' T_ID ArrayDecl {
              CALL(@1, @4, declParameter($3, false, $4));
              $$ = $1 + 1;
          }
        ;

OldProcBody:
          OldVarDeclList OldStates LocFlags Init OldTransitions
        ;

OldVarDeclList:
          /* empty */
        | OldVarDeclList OldVarDecl
        ;

OldStates:
          T_STATE OldStateDeclList ';'
        | error ';'
        ;

OldStateDeclList:
          OldStateDecl
        | OldStateDeclList ',' OldStateDecl
        | OldStateDeclList ',' error { recovery("location declaration expected"); }
        ;

/* A location without invariant carries none, as in the new syntax. */
OldStateDecl:
          T_ID { CALL(@1, @1, procState($1, false)); }
        | T_ID '{' OldInvariant '}' { CALL(@1, @4, procState($1, true)); }
        ;

OldInvariant:
          Expression
        | Expression error ',' { recovery("invariant expression expected"); }
        | error {
              recovery("invariant expression expected");
              CALL(@1, @1, exprTrue());
          }
        | OldInvariant ',' Expression { CALL(@1, @3, exprBinary(AND)); }
        ;

OldTransitions:
          /* empty */
        | T_TRANS OldTransitionList ';'
        | T_TRANS OldTransitionList error ';' { recovery("';' expected"); }
        | T_TRANS OldTransitionList error { recovery("';' expected"); }
        | T_TRANS error ';' { recovery("edge declaration expected"); }
        | T_TRANS error { recovery("edge declaration expected"); }
        | error { recovery("'trans' expected"); }
        ;

OldTransitionList:
          OldTransition
        | OldTransitionList ',' OldTransitionOpt
        | OldTransitionList ',' error { recovery("alternative edge expected"); }
        ;

OldTransition:
          T_ID T_ARROW T_ID '{' {
              CALL(@1, @3, procEdgeBegin($1, $3));
          } OldGuard Sync Assign '}' {
              copyName(rootTransId, $1);
              CALL(@1, @8, procEdgeEnd($1, $3));
          }
        ;

OldTransitionOpt:
          T_ARROW T_ID '{' {
              CALL(@1, @2, procEdgeBegin(rootTransId, $2));
          } OldGuard Sync Assign '}' {
              CALL(@1, @7, procEdgeEnd(rootTransId, $2));
          }
        | OldTransition
        ;

OldGuard:
          /* empty */
        | T_GUARD OldGuardList ';' { CALL(@2, @2, procGuard()); }
        | T_GUARD OldGuardList error ';' {
              recovery("';' expected");
              CALL(@2, @3, procGuard());
          }
        | T_GUARD OldGuardList error {
              recovery("';' expected");
              CALL(@2, @3, procGuard());
          }
        | T_GUARD error { recovery("guard expression expected"); }
        ;

OldGuardList:
          Expression
        | OldGuardList ',' Expression { CALL(@1, @3, exprBinary(AND)); }
        | OldGuardList ',' error { recovery("one more guard expression expected"); }
        ;

/* ---- Blocks and statements ---------------------------------------------- */

Block:
          '{' {
              CALL(@1, @1, blockBegin());
          } BlockLocalDeclList StatementList '}' {
              CALL(@2, @4, blockEnd());
          }
        ;

BlockLocalDeclList:
          /* empty */
        | BlockLocalDeclList VariableDecl
        | BlockLocalDeclList TypeDecl
        ;

StatementList:
          /* empty */
        | StatementList Statement
        | StatementList error ';'
        ;

Statement:
          Block
        | ';' { CALL(@1, @1, emptyStatement()); }
        | Expression ';' { CALL(@1, @2, exprStatement()); }
        | T_FOR '(' ExprList ';' ExprList ';' ExprList ')' {
              CALL(@1, @8, forBegin());
          } Statement {
              CALL(@9, @9, forEnd());
          }
        | T_FOR '(' Id ':' Type ')' {
              CALL(@1, @6, iterationBegin($3));
          } Statement {
              CALL(@7, @7, iterationEnd($3));
          }
        | T_FOR '(' error ')' Statement
        | T_WHILE '(' {
              CALL(@1, @2, whileBegin());
          } ExprList ')' Statement {
              CALL(@3, @4, whileEnd());
          }
        | T_WHILE '(' error ')' Statement
        | T_DO {
              CALL(@1, @1, doWhileBegin());
          } Statement T_WHILE '(' ExprList ')' ';' {
              CALL(@2, @7, doWhileEnd());
          }
        | T_IF '(' {
              CALL(@1, @2, ifBegin());
          } ExprList ')' Statement ElsePart
        | T_BREAK ';' { CALL(@1, @2, breakStatement()); }
        | T_CONTINUE ';' { CALL(@1, @2, continueStatement()); }
        | T_SWITCH '(' ExprList ')' {
              CALL(@1, @4, switchBegin());
          } '{' SwitchCaseList '}' {
              CALL(@5, @7, switchEnd());
          }
        | T_RETURN Expression ';' { CALL(@1, @3, returnStatement(true)); }
        | T_RETURN ';' { CALL(@1, @2, returnStatement(false)); }
        ;

ElsePart:
          /* empty */ { CALL(@$, @$, ifEnd(false)); }
        | T_ELSE {
              CALL(@1, @1, ifElse());
          } Statement {
              CALL(@2, @2, ifEnd(true));
          }
        | T_ELSE {
              CALL(@1, @1, ifElse());
          } error {
              recovery("';' expected");
              CALL(@2, @2, ifEnd(true));
          }
        ;

SwitchCaseList:
          SwitchCase
        | SwitchCaseList SwitchCase
        ;

SwitchCase:
          T_CASE Expression ':' {
              CALL(@1, @3, caseBegin());
          } StatementList {
              CALL(@4, @4, caseEnd());
          }
        | T_CASE error ':' {
              CALL(@1, @3, caseBegin());
          } StatementList {
              recovery("expression expected");
              CALL(@4, @4, caseEnd());
          }
        | T_DEFAULT ':' {
              CALL(@1, @2, defaultBegin());
          } StatementList {
              CALL(@3, @3, defaultEnd());
          }
        | T_DEFAULT error ':' {
              recovery("':' expected");
              CALL(@1, @3, defaultBegin());
          } StatementList {
              CALL(@4, @4, defaultEnd());
          }
        ;

/* ---- Expressions -------------------------------------------------------- */

ExprList:
          Expression
        | ExprList ',' Expression { CALL(@1, @3, exprComma()); }
        ;

Expression:
          T_FALSE { CALL(@1, @1, exprFalse()); }
        | T_TRUE { CALL(@1, @1, exprTrue()); }
        | T_NAT { CALL(@1, @1, exprNat($1)); }
        | T_ID { CALL(@1, @1, exprId($1)); }
        | T_ID '(' {
              CALL(@1, @2, exprCallBegin($1));
          } ArgList ')' {
              CALL(@1, @5, exprCallEnd($4));
          }
        | T_ID '(' {
              CALL(@1, @2, exprCallBegin($1));
          } error ')' {
              recovery("argument expression list expected");
              CALL(@1, @5, exprCallEnd(0));
          }
        | Expression '[' Expression ']' { CALL(@1, @4, exprArray()); }
        | Expression '[' error ']' {
              recovery("expression expected");
              CALL(@1, @4, exprFalse());
          }
        | '(' Expression ')'
        | '(' error ')' {
              recovery("expression expected");
              CALL(@1, @3, exprFalse());
          }
        | Expression T_INCREMENT { CALL(@1, @2, exprPostIncrement()); }
        | T_INCREMENT Expression { CALL(@1, @2, exprPreIncrement()); }
        | Expression T_DECREMENT { CALL(@1, @2, exprPostDecrement()); }
        | T_DECREMENT Expression { CALL(@1, @2, exprPreDecrement()); }
        | UnaryOp Expression %prec UOPERATOR {
              CALL(@1, @2, exprUnary(static_cast<kind_t>($1)));
          }
        | Expression T_LT Expression { CALL(@1, @3, exprBinary(LT)); }
        | Expression T_LEQ Expression { CALL(@1, @3, exprBinary(LE)); }
        | Expression T_EQ Expression { CALL(@1, @3, exprBinary(EQ)); }
        | Expression T_NEQ Expression { CALL(@1, @3, exprBinary(NEQ)); }
        | Expression T_GT Expression { CALL(@1, @3, exprBinary(GT)); }
        | Expression T_GEQ Expression { CALL(@1, @3, exprBinary(GE)); }
        | Expression T_PLUS Expression { CALL(@1, @3, exprBinary(PLUS)); }
        | Expression T_MINUS Expression { CALL(@1, @3, exprBinary(MINUS)); }
        | Expression T_MULT Expression { CALL(@1, @3, exprBinary(MULT)); }
        | Expression T_DIV Expression { CALL(@1, @3, exprBinary(DIV)); }
        | Expression T_MOD Expression { CALL(@1, @3, exprBinary(MOD)); }
        | Expression '&' Expression { CALL(@1, @3, exprBinary(BIT_AND)); }
        | Expression T_OR Expression { CALL(@1, @3, exprBinary(BIT_OR)); }
        | Expression T_XOR Expression { CALL(@1, @3, exprBinary(BIT_XOR)); }
        | Expression T_LSHIFT Expression { CALL(@1, @3, exprBinary(BIT_LSHIFT)); }
        | Expression T_RSHIFT Expression { CALL(@1, @3, exprBinary(BIT_RSHIFT)); }
        | Expression T_BOOL_AND Expression { CALL(@1, @3, exprBinary(AND)); }
        | Expression T_BOOL_OR Expression { CALL(@1, @3, exprBinary(OR)); }
        | Expression '?' Expression ':' Expression { CALL(@1, @5, exprInlineIf()); }
        | Expression '.' T_ID { CALL(@1, @3, exprDot($3)); }
        | Expression '\'' { CALL(@1, @2, exprUnary(RATE)); }
        | T_DEADLOCK { CALL(@1, @1, exprDeadlock()); }
        | Expression T_KW_IMPLY {
              CALL(@1, @1, exprUnary(NOT));
          } Expression {
              CALL(@3, @3, exprBinary(OR));
          }
        | Expression T_KW_AND Expression { CALL(@1, @3, exprBinary(AND)); }
        | Expression T_KW_OR Expression { CALL(@1, @3, exprBinary(OR)); }
        | T_KW_NOT Expression { CALL(@1, @2, exprUnary(NOT)); }
        | Expression T_MIN Expression { CALL(@1, @3, exprBinary(MIN)); }
        | Expression T_MAX Expression { CALL(@1, @3, exprBinary(MAX)); }
        | Assignment
        ;

Assignment:
          Expression AssignOp Expression %prec T_ASSIGNMENT {
              CALL(@1, @3, exprAssignment(static_cast<kind_t>($2)));
          }
        ;

AssignOp:
          T_ASSIGNMENT { $$ = ASSIGN; }
        | T_ASSPLUS { $$ = ASSPLUS; }
        | T_ASSMINUS { $$ = ASSMINUS; }
        | T_ASSDIV { $$ = ASSDIV; }
        | T_ASSMOD { $$ = ASSMOD; }
        | T_ASSMULT { $$ = ASSMULT; }
        | T_ASSAND { $$ = ASSAND; }
        | T_ASSOR { $$ = ASSOR; }
        | T_ASSXOR { $$ = ASSXOR; }
        | T_ASSLSHIFT { $$ = ASSLSHIFT; }
        | T_ASSRSHIFT { $$ = ASSRSHIFT; }
        ;

UnaryOp:
          T_MINUS { $$ = MINUS; }
        | T_PLUS { $$ = PLUS; }
        | T_EXCLAM { $$ = NOT; }
        ;

ArgList:
          /* empty */ { $$ = 0; }
        | Expression {
              CALL(@1, @1, exprArg(0));
              $$ = 1;
          }
        | ArgList ',' Expression {
              CALL(@3, @3, exprArg($1));
              $$ = $1 + 1;
          }
        | ArgList ',' error {
              recovery("one more argument expression expected");
              CALL(@3, @3, exprArg($1));
              $$ = $1 + 1;
          }
        ;

/* ---- Properties --------------------------------------------------------- */

PropertyList:
          PropertyList2 Property
        ;

PropertyList2:
          /* empty */
        | PropertyList2 Property '\n'
        ;

/* property and quit carry no position and are made outside the handler. */
Property:
          /* empty */
        | T_QUIT { ch->quit(); }
        | Quantifier Expression {
              ch->property(static_cast<kind_t>($1), @1.first_line);
          }
        | Expression T_LEADSTO Expression {
              ch->property(LEADSTO, @1.first_line);
          }
        ;

Quantifier:
          T_EF { $$ = EF; }
        | T_EG { $$ = EG; }
        | T_AF { $$ = AF; }
        | T_AG { $$ = AG; }
        ;

%%

namespace {

// Display names in token-number order.
const char* const displayNames[] = {
    "$end", "error", "$undefined",
    "T_ASSIGNMENT", "T_ASSPLUS", "T_ASSMINUS", "T_ASSMULT", "T_ASSDIV",
    "T_ASSMOD", "T_ASSOR", "T_ASSAND", "T_ASSXOR", "T_ASSLSHIFT",
    "T_ASSRSHIFT", "T_EXCLAM", "T_INCREMENT", "T_DECREMENT", "T_PLUS",
    "T_MINUS", "T_MULT", "T_DIV", "T_MIN", "T_MAX", "T_MOD", "T_OR", "T_XOR",
    "T_LSHIFT", "T_RSHIFT", "T_BOOL_AND", "T_BOOL_OR", "T_KW_AND", "T_KW_OR",
    "T_KW_IMPLY", "T_KW_NOT", "T_LT", "T_LEQ", "T_EQ", "T_NEQ", "T_GEQ",
    "T_GT", "T_FOR", "T_WHILE", "T_DO", "T_BREAK", "T_CONTINUE", "T_SWITCH",
    "T_IF", "T_ELSE", "T_CASE", "T_DEFAULT", "T_RETURN", "T_CHAN_PRIORITY",
    "T_PROC_PRIORITY", "T_TYPEDEF", "T_STRUCT", "T_CONST", "T_OLDCONST",
    "T_URGENT", "T_BROADCAST", "T_TRUE", "T_FALSE", "T_META", "T_SYSTEM",
    "T_PROCESS", "T_STATE", "T_COMMIT", "T_INIT", "T_TRANS", "T_ARROW",
    "T_SELECT", "T_GUARD", "T_SYNC", "T_ASSIGN", "T_BEFORE", "T_AFTER",
    "T_PROGRESS", "T_DEADLOCK", "T_EF", "T_EG", "T_AF", "T_AG", "T_LEADSTO",
    "T_QUIT", "T_ERROR", "T_ID", "T_TYPENAME", "T_NAT", "T_NEW",
    "T_NEW_DECLARATION", "T_NEW_LOCAL_DECL", "T_NEW_INST", "T_NEW_SYSTEM",
    "T_NEW_PARAMETERS", "T_NEW_INVARIANT", "T_NEW_GUARD", "T_NEW_SYNC",
    "T_NEW_ASSIGN", "T_NEW_SELECT", "T_OLD", "T_OLD_DECLARATION",
    "T_OLD_LOCAL_DECL", "T_OLD_INST", "T_OLD_PARAMETERS", "T_OLD_INVARIANT",
    "T_OLD_GUARD", "T_OLD_ASSIGN", "T_PROPERTY", "T_EXPRESSION", "'?'", "':'",
    "'&'", "UOPERATOR", "'('", "')'", "'['", "']'", "'.'", "'''", "';'", "','",
    "'{'", "'}'", "'\\n'"};
static_assert(sizeof displayNames / sizeof displayNames[0] == YYNTOKENS);

void noteDiscarded(const char* why, const Position& location)
{
    // Clean-up at the end of a parse ("Cleanup: ...") does not count.
    if (std::strcmp(why, "Error: popping") != 0 && std::strcmp(why, "Error: discarding") != 0)
        return;
    if (!discarded.any) {
        discarded.any = true;
        discarded.last = location;
    }
    discarded.first = location;
}

void errorTokenLocation(Position& current, const Position& below)
{
    if (discarded.any) {
        current.first_line = discarded.first.first_line;
        current.first_column = discarded.first.first_column;
        current.last_line = discarded.last.last_line;
        current.last_column = discarded.last.last_column;
    } else {
        current.first_line = current.last_line = below.last_line;
        current.first_column = current.last_column = below.last_column;
    }
    discarded = DiscardedSpan();
}

// Before any record of this parse, the message goes where the parse stands
// rather than to a place in an earlier text.
void recovery(const char* message)
{
    const Position& at = last_loc_set ? last_loc : orka_lloc;
    orka_error(TypeException("%s", message), at.first_line, at.first_column, at.last_line,
               at.last_column);
}

} // namespace

void orka_error(const TypeException& message, int first_line, int first_column, int last_line,
                int last_column)
{
    errorHandler->setCurrentPosition(first_line, first_column, last_line, last_column);
    errorHandler->handleError("%s", message.what());
    last_loc = orka_lloc;
    last_loc_set = true;
}

// "syntax error, unexpected X[, expecting A or B ...]" with one to four
// expected tokens in token order; "syntax error" alone in a state whose
// every lookahead leads to its default action.
static int yyreport_syntax_error(const yypcontext_t* context)
{
    if (yypact_value_is_default(yypact[+*context->yyssp]) ||
        context->yytoken == YYSYMBOL_YYEMPTY) {
        orka_error("syntax error");
        return 0;
    }
    std::string message;
    try {
        message = "syntax error, unexpected ";
        message += displayNames[context->yytoken];
        yysymbol_kind_t expected[4];
        int count = yypcontext_expected_tokens(context, nullptr, 0);
        if (count >= 1 && count <= 4) {
            yypcontext_expected_tokens(context, expected, 4);
            for (int i = 0; i < count; ++i) {
                message += i == 0 ? ", expecting " : " or ";
                message += displayNames[expected[i]];
            }
        }
    } catch (const std::bad_alloc&) {
        // No room for the message text: the error is still reported.
        orka_error("syntax error; also virtual memory exhausted");
        return 0;
    }
    orka_error(message.c_str());
    return 0;
}

void orka_error(const char* message)
{
    // The generated parser reports a full stack as memory exhaustion.
    if (std::strcmp(message, "memory exhausted") == 0)
        message = "parser stack overflow";
    errorHandler->setCurrentPosition(orka_lloc.first_line, orka_lloc.first_column,
                                     orka_lloc.last_line, orka_lloc.last_column);
    errorHandler->handleError("%s", message);
    last_loc = orka_lloc;
    last_loc_set = true;
}

namespace ORKA::textparser {

const char* tokenDisplayName(int symbol)
{
    return symbol >= 0 && symbol < YYNTOKENS ? displayNames[symbol] : nullptr;
}

AutomatonSizes automatonSizes()
{
    return AutomatonSizes{YYNRULES, YYNTOKENS, YYNNTS, YYNSTATES};
}

int symbolOfToken(int tokenCode)
{
    return YYTRANSLATE(tokenCode);
}

const char* generatorTokenName(int symbol)
{
    return symbol >= 0 && symbol < YYNTOKENS
        ? yysymbol_name(static_cast<yysymbol_kind_t>(symbol)) : nullptr;
}

} // namespace ORKA::textparser
