// The record for programs: every run with both its times, the summaries and the warnings, each
// field named from the record's one table of names.
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "platform/ShownText.h"
#include "records/CopyRecord.h"
#include "records/FormParts.h"
#include "records/Forms.h"
#include "records/RunRecord.h"
#include "records/Schema.h"

namespace RecordForms {

namespace {

using Json = nlohmann::ordered_json;
namespace Field = RecordSchema::Field;

// This text only describes the rule to the reader of the record; the outliers themselves come from
// RunStatistics::summarise, so the two have to be kept in step.
constexpr const char* outlierRule =
    "modified z-score 0.6745 (x - median) / MAD above 3.5 in magnitude, MAD the median absolute "
    "deviation of the monotonic times";

// A null `outliers` leaves the outlierRuns key out altogether, as for the Results, whose outliers
// aren't reported. An empty list is different: it writes an empty array, meaning that none was
// found.
Json summaryJson(const RunStatistics::Summary& s, const std::vector<std::size_t>* outliers) {
    Json j;
    j[Field::median] = s.median;
    j[Field::min] = s.minimum;
    j[Field::max] = s.maximum;
    j[Field::mean] = s.mean;
    j[Field::standardDeviation] = s.standardDeviation ? Json(*s.standardDeviation) : Json(nullptr);
    j[Field::medianAbsoluteDeviation] = s.medianAbsoluteDeviation;
    if (outliers != nullptr) {
        Json runs = Json::array();
        for (const std::size_t i : *outliers) {
            // Indices count from 0 and the record's runs from 1, so index 3 is written as run 4.
            runs.push_back(i + 1);
        }
        j[Field::outlierRuns] = runs;
    }
    return j;
}

// Both arms are made Json because the conditional operator needs one common type. A missing value
// is written as null, so its key remains.
template <typename T>
Json orNull(const std::optional<T>& value) {
    return value ? Json(*value) : Json(nullptr);
}

Json loadJson(const std::optional<Platform::LoadAverage>& load) {
    return load ? Json::array({(*load)[0], (*load)[1], (*load)[2]}) : Json(nullptr);
}

// The short form of a summary, for the shares and chain units: no mean, deviation or outliers.
Json rangeJson(const RunStatistics::Summary& s) {
    return {{Field::median, s.median}, {Field::min, s.minimum}, {Field::max, s.maximum}};
}

// Adds its keys to the host object it is given and leaves those already there, so the machine's
// description and its state during the series end up side by side.
void addConditions(Json& host, const Platform::HostConditions& c) {
    host[Field::loadAverageStart] = loadJson(c.loadAverageStart);
    host[Field::loadAverageEnd] = loadJson(c.loadAverageEnd);
    // Made an array from the start: a default Json is null, and would stay null if there were
    // nothing to append.
    Json used = Json::array();
    for (const Platform::ProcessorFrequency& f : c.processorsUsed) {
        used.push_back({{Field::processor, f.processor},
                        {Field::scalingDriver, orNull(f.scalingDriver)},
                        {Field::governor, orNull(f.governor)},
                        {Field::minimumKHz, orNull(f.minimumKHz)},
                        {Field::maximumKHz, orNull(f.maximumKHz)},
                        {Field::currentKHz, orNull(f.currentKHz)}});
    }
    host[Field::processorsUsed] = used;
    host[Field::boost] = orNull(c.boost);
    // Null and an empty array say different things: null that the list of caches is absent, an
    // empty array that the list is there but has no entries.
    if (c.caches) {
        Json caches = Json::array();
        for (const Platform::Cache& cache : *c.caches) {
            caches.push_back({{Field::level, cache.level},
                              {Field::type, cache.type},
                              {Field::sizeBytes, cache.sizeBytes}});
        }
        host[Field::caches] = caches;
    } else {
        host[Field::caches] = nullptr;
    }
    host[Field::smtActive] = orNull(c.smtActive);
    host[Field::hypervisor] = orNull(c.hypervisor);
    host[Field::affinity] = c.affinity;
}

// `number` counts from 1. Whether the run is an outlier is passed in, because that depends on all
// the runs and can't be told from this one.
Json runJson(const RunRecord::Run& run, std::size_t number, bool outlier) {
    return {
        {Field::run, number},
        {Field::resultText, run.resultText},
        {Field::resultSeconds, RunRecord::resultSeconds(run)},
        {Field::monotonicNanoseconds, run.monotonicNanoseconds},
        {Field::monotonicSeconds, monotonicSeconds(run)},
        {Field::kernelStateDigest, RunRecord::digestText(run.kernelStateDigest)},
        {Field::outlier, outlier},
        {Field::userCpuSeconds, run.userCpuSeconds},
        {Field::systemCpuSeconds, run.systemCpuSeconds},
        {Field::involuntaryContextSwitches, run.involuntaryContextSwitches},
        {Field::processorAtStart, orNull(run.processorAtStart)},
        {Field::processorAtEnd, orNull(run.processorAtEnd)},
        {Field::chainNanosecondsPerAdditionBefore, orNull(run.chainNanosecondsPerAdditionBefore)},
        {Field::chainNanosecondsPerAdditionAfter, orNull(run.chainNanosecondsPerAdditionAfter)},
        {Field::chainUnits, orNull(RunRecord::chainUnits(run))},
        {Field::onProcessorShare, RunRecord::onProcessorShare(run)},
        {Field::runQueueWaitNanoseconds, orNull(run.runQueueWaitNanoseconds)},
        {Field::stealNanoseconds, orNull(run.stealNanoseconds)}};
}

}  // namespace

// The record needs at least one run, since the first is read for the digest. ordered_json keeps
// keys in the order they are first assigned, so the order of the statements is the order of the
// file. The replacing error handler given to dump matters: the default one throws on bytes that
// are not UTF-8.
std::string json(const RunRecord::Record& record) {
    const Summaries s = summarise(record);
    const TrustSummaries t = summariseTrust(record);
    Json j;
    j[Field::schemaVersion] = RecordSchema::version;
    j[Field::program] = {{Field::name, RecordSchema::programName},
                         {Field::version, record.build.version}};
    j[Field::label] = orNull(record.label);
    j[Field::build] = {{Field::compiler, record.build.compiler},
                       {Field::compilerVersion, record.build.compilerVersion},
                       {Field::buildType, record.build.buildType},
                       {Field::flags, record.build.flags},
                       {Field::architecture, record.build.architecture}};
    j[Field::host] = {{Field::cpu, record.host.cpuModel},
                      {Field::processors, record.host.processors},
                      {Field::processorsAvailable, record.host.processorsAvailable},
                      {Field::kernel, record.host.kernel},
                      {Field::kernelVersion, record.host.kernelVersion},
                      {Field::machine, record.host.machine},
                      {Field::cLibrary, record.host.cLibrary}};
    // Has to follow the assignment of the host object, which would otherwise replace the keys
    // added here. The reference passed is into `j`, so addConditions may add keys to the host but
    // not to `j` while it holds it.
    addConditions(j[Field::host], record.conditions);
    j[Field::started] = record.started;
    // The digest at the top level is the first run's; each run also carries its own below.
    j[Field::kernelStateDigest] = RunRecord::digestText(record.runs.front().kernelStateDigest);
    j[Field::warmupRuns] = record.warmupRuns;
    j[Field::runsRequested] = record.runsRequested;
    j[Field::complete] = record.complete;
    // An empty string means that no signal ended the series, and is written as null.
    j[Field::interruptedBy] =
        record.interruptedBy.empty() ? Json(nullptr) : Json(record.interruptedBy);
    j[Field::clock] = {
        {Field::resultResolutionSeconds, RunRecord::resultResolutionSeconds},
        {Field::monotonicResolutionNanoseconds, record.monotonicResolutionNanoseconds}};
    Json runs = Json::array();
    for (std::size_t i = 0; i < record.runs.size(); ++i) {
        // Run and outlier flag share the index i, while the number written is i + 1.
        runs.push_back(runJson(record.runs[i], i + 1, s.outlier[i]));
    }
    j[Field::runs] = runs;
    // Only the monotonic summary is given a list of outliers. The chain's moved and spread shares
    // are computed from the runs as a whole, and are null when RunRecord returns no value for
    // them.
    j[Field::summary] = {
        {Field::runs, record.runs.size()},
        {Field::outlierRule, outlierRule},
        {Field::monotonicSeconds, summaryJson(s.monotonic, &s.monotonic.outliers)},
        {Field::resultSeconds, summaryJson(s.result, nullptr)},
        {Field::onProcessorShare, rangeJson(t.onProcessor)},
        {Field::chainUnits, t.chainUnits ? rangeJson(*t.chainUnits) : Json(nullptr)},
        {Field::chainMovedShare, orNull(RunRecord::chainMovedShare(record.runs))},
        {Field::chainSpreadShare, orNull(RunRecord::chainSpreadShare(record.runs))},
        {Field::runQueueWaitShare, t.runQueueWait ? rangeJson(*t.runQueueWait) : Json(nullptr)},
        {Field::stealShare, t.steal ? rangeJson(*t.steal) : Json(nullptr)}};
    Json list = Json::array();
    // The warnings are written as the record holds them; none is worked out here, so they must be
    // in the record before it is rendered.
    for (const RunRecord::Warning& w : record.warnings) {
        list.push_back({{Field::code, w.code}, {Field::message, w.message}});
    }
    j[Field::warnings] = list;
    // Only a record of copies has the member: one copy's record stays as it was.
    if (record.copies) {
        // CopyRecord::json would return null without copies; the test above leaves the key out
        // instead.
        j[Field::copies] = CopyRecord::json(record);
    }
    // A label, host or build text cannot throw the record away, nor hide on a terminal that shows
    // the file: bytes that are not UTF-8 become U+FFFD, the invisible characters \u escapes.
    return Platform::ShownText::jsonVisible(j.dump(2, ' ', false, Json::error_handler_t::replace)) +
           "\n";
}

}  // namespace RecordForms
