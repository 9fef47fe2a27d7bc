/*
 * Builds model checkers and recording jobs for tests and turns their results into short strings
 * that can be compared. A test gets a checker over a document, then a job for a property parsed on
 * that checker, runs it, and reads the verdict and traces back as text. Checkers and jobs belong
 * to the fixture, so the raw pointers handed out last only until it clears them.
 */
#include "verifier/check/tests/checkerFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "verifier/check/FirstPassExtrapolation.h"

std::string verdictLetter(AbstractJob::status_t status)
{
    switch (status) {
    case AbstractJob::SATISFIED: return "T";
    case AbstractJob::NOT_SATISFIED: return "F";
    case AbstractJob::MAYBE: return "M";
    case AbstractJob::RUNNING: return "running";
    default: return "none";
    }
}

std::string answerOf(RecordingJob& job)
{
    std::string answer = verdictLetter(job.lastStatus());
    // Without a trace call the job was handed no tail or cycle, so neither may be dereferenced.
    if (job.traceCalls == 0)
        return answer;
    for (const std::string& step : traceLabels(*job.tail))
        answer += " | " + step;
    // The double bar is written even when one side has no steps. A tail of a and b with a cycle of
    // c reads "F | a | b || | c".
    answer += " ||";
    for (const std::string& step : traceLabels(*job.cycle))
        answer += " | " + step;
    return answer;
}

std::string answerWithReuse(const ModelChecker& checker, RecordingJob& job)
{
    return answerOf(job) + (checker.isReused() ? " reused" : "");
}

void CheckerFixture::expectSameWithoutFirstPass(const std::string& xml,
                                                const VerificationOptions& options, unsigned seed,
                                                const std::vector<std::string>& properties,
                                                const std::vector<std::string>& answers)
{
    ASSERT_EQ(properties.size(), answers.size());
    systems.clear();
    setFirstPassMode(FirstPassMode::off);
    // Seeded before the checker is made, so that random choices repeat those of the run whose
    // answers are compared.
    srand48(seed);
    ModelChecker* checker = this->checker(xml, options);
    ASSERT_NE(checker, nullptr);
    for (size_t k = 0; k < properties.size(); ++k) {
        RecordingJob* j = job(checker, properties[k]);
        ASSERT_NE(j, nullptr);
        checker->modelCheck(j);
        EXPECT_FALSE(checker->getFirstPass().ran);
        // The answers depend on the order of the properties, because a check may continue the
        // search an earlier one left behind. The " reused" suffix makes that part of the
        // comparison.
        EXPECT_EQ(answerWithReuse(*checker, *j), answers[k]) << properties[k];
    }
    systems.clear();
    setFirstPassMode(FirstPassMode::normal);
}

ModelChecker* CheckerFixture::checker(const std::string& xml, const VerificationOptions& options)
{
    ORKA::TimedAutomataSystem* network = load(xml);
    if (network == nullptr)
        return nullptr;
    auto* made = new ModelChecker(network, options);
    systems.push_back(made);
    return made;
}

RecordingJob* CheckerFixture::job(ModelChecker* checker, const std::string& property,
                                  GlobalState* start)
{
    checker->initialise();
    base::Pointer<PropertyBuilder> builder = checker->getPropertyBuilder();
    builder->parse(property.c_str());
    if (builder->hasErrors() || builder->getProperties().size() != 1) {
        ADD_FAILURE() << "property refused: " << property;
        return nullptr;
    }
    // A reference into the builder's list: the local builder pointer has to live until the job has
    // been made from it.
    const PropInfo& info = builder->getProperties().front();
    jobs.push_back(new RecordingJob(info.type, info.formula, start));
    return jobs.back().get();
}

std::string CheckerFixture::verify(ModelChecker* checker, const std::string& property)
{
    RecordingJob* j = job(checker, property);
    if (j == nullptr)
        return "refused";
    try {
        checker->modelCheck(j);
    } catch (const std::exception& e) {
        return e.what();
    }
    return verdictLetter(j->lastStatus());
}

void CheckerFixture::TearDown()
{
    // The jobs hold formulas parsed on the fixture's checkers, so they are released before the
    // base class tears down.
    jobs.clear();
    ModelFixture::TearDown();
}
