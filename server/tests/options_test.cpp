/*
 * Feeds option lines to processOptions and compares the reply, the error, the unread input and the
 * values left in serverState with a table of expectations. runHandler supplies the text and turns
 * a thrown ProtocolError or InputError into run.error, so refusals can be compared like replies.
 * Separate tests cover the key lookup and the rule that a changed value discards the model checker
 * while an equal one keeps it. Everything works on the process-wide serverState, so each table row
 * starts with a reset.
 */
#include "server/options.h"
#include "server/serverstate.h"
#include "server/tests/serverFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The option values a request may leave behind; defaults are the start-up
// values.
struct Stored
{
    // Values outside the known orders end up as 0: the table expects this for 7 and -1.
    int order = 0;
    int reduction = 1;
    // Not range-checked, unlike reduction, trace and zoneFormat: the table expects 9 and -3 to be
    // stored as sent.
    int representation = 1;
    bool reuse = false;
    int trace = 0;
    bool normalise = false;
    int zoneFormat = 1;
    bool storeFlag = false;
};

// Gathers the values from two places, searchOptions and serverState itself. The initialiser is
// positional, so its order must follow the fields of Stored; two swapped int values would still
// compile.
Stored current()
{
    const VerificationOptions& options = serverState.searchOptions;
    return {options.order, options.reduction,     options.representation, options.reuse,
            options.trace, serverState.normalise, serverState.zoneFormat, serverState.storeFlag};
}

// Compares every field, so a row also shows that options it did not name kept their values. EXPECT
// rather than ASSERT lets one run report all mismatches, each with the row's name.
void expectStored(const Stored& want, const char* name)
{
    Stored got = current();
    EXPECT_EQ(got.order, want.order) << name;
    EXPECT_EQ(got.reduction, want.reduction) << name;
    EXPECT_EQ(got.representation, want.representation) << name;
    EXPECT_EQ(got.reuse, want.reuse) << name;
    EXPECT_EQ(got.trace, want.trace) << name;
    EXPECT_EQ(got.normalise, want.normalise) << name;
    EXPECT_EQ(got.zoneFormat, want.zoneFormat) << name;
    EXPECT_EQ(got.storeFlag, want.storeFlag) << name;
}

struct OptionCase
{
    const char* name;
    std::string input;
    std::string error; // empty: the reply is "ok", "."
    // Input still unread when the handler ended. After a refused line the closing "." is normally
    // still there, hence ".\n" in those rows.
    std::string rest;
    Stored stored;
};

// Builds an expectation from the start-up values plus one edit, so a row names just what differs.
// The parameter is a plain function pointer, so the lambdas passed in cannot capture anything.
Stored with(void (*edit)(Stored&))
{
    Stored s;
    edit(s);
    return s;
}

// "trace" and 93 blanks make exactly 98 characters, which puts the 2 at position 99. What remains
// is a key with blanks only, hence the syntax error. It must stay above optionCases, which reads
// it during its own initialisation.
const std::string longBlankLine = "trace" + std::string(93, ' ') + "2"; // the 2 is cut off

// The order rows first send "order 1", so that a final 0 proves the mapping and not just an
// untouched default. Lines accepted before a refusal stay in force: the last row keeps order 1
// although reduction 5 is refused, and "trace 2" is never read.
const OptionCase optionCases[] = {
    {"no option lines", ".\n", "", "", {}},
    {"order 1 then 7 maps to breadth-first", "order 1\norder 7\n.\n", "", "", {}},
    {"order -1 maps to breadth-first", "order 1\norder -1\n.\n", "", "", {}},
    {"order 2 is random depth-first", "order 2\n.\n", "", "", with([](Stored& s) { s.order = 2; })},
    {"any representation is stored", "representation 9\n.\n", "", "",
     with([](Stored& s) { s.representation = 9; })},
    {"negative representation is stored", "representation -3\n.\n", "", "",
     with([](Stored& s) { s.representation = -3; })},
    {"reuse True: first character counts", "reuse True\n.\n", "", "",
     with([](Stored& s) { s.reuse = true; })},
    {"reuse 1 with trailing text", "reuse 1abc\n.\n", "", "",
     with([](Stored& s) { s.reuse = true; })},
    {"reuse yes is refused",
     "reuse yes\n.\n",
     "Protocol violation: T, F, 0 or 1 expected",
     ".\n",
     {}},
    {"trace ignores text after the number", "trace 1 and more words\n.\n", "", "",
     with([](Stored& s) { s.trace = 1; })},
    {"blanks before the value are skipped", "trace     3\n.\n", "", "",
     with([](Stored& s) { s.trace = 3; })},
    {"trace of letters", "trace abc\n.\n", "Bad integer value", ".\n", {}},
    {"trace 4 is refused", "trace 4\n.\n", "Invalid setting for trace option", ".\n", {}},
    {"trace -1 is refused", "trace -1\n.\n", "Invalid setting for trace option", ".\n", {}},
    {"reduction 3 is refused", "reduction 3\n.\n", "Invalid reduction", ".\n", {}},
    {"reduction 0, normalise T, storeFlag 1", "reduction 0\nnormalise T\nstoreFlag 1\n.\n", "", "",
     with([](Stored& s) {
         s.reduction = 0;
         s.normalise = true;
         s.storeFlag = true;
     })},
    {"zoneFormat 0", "zoneFormat 0\n.\n", "", "", with([](Stored& s) { s.zoneFormat = 0; })},
    {"zoneFormat 2 is refused", "zoneFormat 2\n.\n", "Invalid zone format", ".\n", {}},
    {"a key alone", "zoneFormat\n.\n", "Syntax error", ".\n", {}},
    {"a key and blanks only", "zoneFormat   \n.\n", "Syntax error", ".\n", {}},
    {"an unknown key with a value is skipped", "colour red\ntrace 2\n.\n", "", "",
     with([](Stored& s) { s.trace = 2; })},
    {"keys are case-sensitive", "Trace 2\n.\n", "", "", {}},
    {"an empty key is skipped", " 5\n.\n", "", "", {}},
    {"an unknown key without value", "colour\n.\n", "Syntax error", ".\n", {}},
    {"an empty line", "\n.\n", "Syntax error", ".\n", {}},
    {"the end of input", "trace 1\n", "Syntax error", "", with([](Stored& s) { s.trace = 1; })},
    {"a line beyond 98 characters is cut", longBlankLine + "\n.\n", "Syntax error", ".\n", {}},
    {"a refused line stops the handler", "order 1\nreduction 5\ntrace 2\n.\n", "Invalid reduction",
     "trace 2\n.\n", with([](Stored& s) { s.order = 1; })},
};

class OptionsTest : public ServerFixture
{ };

} // namespace

TEST_F(OptionsTest, RequestsTable)
{
    for (const OptionCase& c : optionCases) {
        // The fixture resets once per test, not per row, so without this call values from one row
        // would show up in the next.
        resetAll();
        HandlerRun run = runHandler(&processOptions, c.input);
        EXPECT_EQ(run.error, c.error) << c.name;
        // The "ok" comes only after the closing ".", so a refused request must have written
        // nothing at all.
        EXPECT_EQ(run.output, c.error.empty() ? "ok\n.\n" : "") << c.name;
        EXPECT_EQ(run.rest, c.rest) << c.name;
        expectStored(c.stored, c.name);
    }
}

TEST_F(OptionsTest, KeyLookupIsExact)
{
    for (const char* key : {"order", "reduction", "representation", "reuse", "trace", "normalise",
                            "zoneFormat", "storeFlag"}) {
        // The lookup takes the length separately and goes by that many characters of the key.
        const Option* option = Options::in_word_set(key, std::string(key).size());
        ASSERT_NE(option, nullptr) << key;
        EXPECT_STREQ(option->name, key);
    }
    // With length 5, "traces" is read as "trace" and yields the same entry; with length 4, "trace"
    // is read as "trac" and yields none.
    EXPECT_EQ(Options::in_word_set("traces", 5), Options::in_word_set("trace", 5));
    EXPECT_EQ(Options::in_word_set("trace", 4), nullptr);
    EXPECT_EQ(Options::in_word_set("zoneformat", 10), nullptr);
}

TEST_F(OptionsTest, EqualValueKeepsCheckerChangedValueDiscardsIt)
{
    accept(modelS());
    // These raw pointers serve only to compare identities later; ownership stays with serverState.
    TavrinSystem* checker = serverState.checker.get();
    GlobalState* start = serverState.traceStart.get();

    // Each line repeats the value already in force. "order 9" belongs here too: it is mapped to 0
    // before the comparison, so it counts as no change.
    HandlerRun same = runHandler(&processOptions,
                                 "order 0\nreduction 1\nrepresentation 1\nreuse F\ntrace 0\n"
                                 "normalise 0\nzoneFormat 1\nstoreFlag F\norder 9\n.\n");
    EXPECT_EQ(same.output, "ok\n.\n");
    EXPECT_EQ(serverState.checker.get(), checker);
    EXPECT_EQ(serverState.traceStart.get(), start);

    // normalise goes from false to true, and one real change is enough to drop the checker, the
    // trace start and the active system together.
    HandlerRun changed = runHandler(&processOptions, "normalise 1\n.\n");
    EXPECT_EQ(changed.output, "ok\n.\n");
    EXPECT_FALSE(serverState.checker);
    EXPECT_EQ(serverState.traceStart.get(), nullptr);
    EXPECT_EQ(TavrinSystem::active, nullptr);

    serverState.initialise();
    // Must stop the test here, because the last comparison below would also hold if both pointers
    // were null.
    ASSERT_TRUE(serverState.checker);
    EXPECT_NE(serverState.traceStart.get(), nullptr);
    EXPECT_EQ(TavrinSystem::active, serverState.checker.get());
}

// The handler leaves by an exception at "reduction 9", yet the accepted "trace 2" is neither
// rolled back nor left without effect: the checker built for the old value must be gone.
TEST_F(OptionsTest, ChangeBeforeRefusedLineStillDiscardsChecker)
{
    accept(modelS());
    HandlerRun run = runHandler(&processOptions, "trace 2\nreduction 9\n.\n");
    EXPECT_EQ(run.error, "Invalid reduction");
    EXPECT_FALSE(serverState.checker);
    EXPECT_EQ(serverState.searchOptions.trace, 2);
}
