#pragma once
// Model checkers over documents, and properties checked through a
// recording job, with the process-wide tables reset around each test.

#include <memory>
#include <string>
#include <vector>

#include "verifier/check/ModelChecker.h"
#include "verifier/check/tests/modelFixture.h"
#include "verifier/check/tests/recordingJob.h"

// The verdict letter of a status: T satisfied, F not satisfied, M maybe;
// "running" while the status stayed 1, "none" before any.
std::string verdictLetter(AbstractJob::status_t status);
// The verdict letter of the job's last status, then the steps of the tail
// and of the cycle it was handed (traceLabels), when it was handed any.
std::string answerOf(RecordingJob& job);
// answerOf, then " reused" where the check continued the kept search.
std::string answerWithReuse(const ModelChecker& checker, RecordingJob& job);

class CheckerFixture : public ModelFixture
{
protected:
    // load(), then a ModelChecker over it kept by the fixture (null when
    // the load failed).
    ModelChecker* checker(const std::string& xml, const VerificationOptions& options);

    // Parses one property of the active model into a job kept by the
    // fixture (the test fails and null is answered when the text does not
    // give exactly one property). start: as RecordingJob.
    RecordingJob* job(ModelChecker* checker, const std::string& property,
                      GlobalState* start = nullptr);
    // job(), then modelCheck; the verdict letter, or the message of what
    // was thrown.
    std::string verify(ModelChecker* checker, const std::string& property);

    // Checks the properties in order on a new model checker over xml with
    // the first pass off (srand48(seed) first) and expects each
    // answerWithReuse to be the one given; the first pass is on again
    // after. The fixture's systems are cleared before and after.
    void expectSameWithoutFirstPass(const std::string& xml, const VerificationOptions& options,
                                    unsigned seed, const std::vector<std::string>& properties,
                                    const std::vector<std::string>& answers);

    // The last job made.
    RecordingJob* lastJob() { return jobs.empty() ? nullptr : jobs.back().get(); }

    void TearDown() override;

private:
    std::vector<base::Pointer<RecordingJob>> jobs;
};
