// compare's reader on the largest records its limits let through, against a plain parse of the
// same bytes into nlohmann::json (objects as std::map, no limits, no checks) measured in the same
// run. Each record comes as close to the limit of bytes and the limit of values as its shape
// allows:
// - wide: host holds one object of as many keys as the limits allow (each kept, and listed by
//   its path for the comparison of hosts);
// - runs: as many runs as the limits allow, each with the fields a run of version 1 has (the
//   reader keeps only their times);
// - deep: build holds many branches nested to the deepest level the reader takes, each ending in
//   a few keys.
// The reader must take at most a second on each.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "RatioReport.h"
#include "records/RecordReader.h"

namespace {

// The bytes and values that a record may still take once its fixed fields are written, with
// room to spare for them.
constexpr std::size_t bytesForBody = RecordReader::maximumBytes - 4096;
constexpr std::size_t valuesForBody = RecordReader::maximumValues - 256;

std::string head(const std::string& build, const std::string& host) {
    return R"({"schemaVersion":1,"label":null,"program":{"name":"velkra","version":"1.0.0"},)"
           R"("build":{"compiler":"GCC")" +
           build + R"(},"host":{"cpu":"Test CPU")" + host +
           R"(},"started":"2026-12-26T10:00:00Z","kernelStateDigest":"31b26b3b9a8d93f7",)"
           R"("complete":true,"interruptedBy":null,"warnings":[],"runs":[)";
}

std::string run(std::size_t i) {
    return "{\"run\":" + std::to_string(i + 1) +
           ",\"monotonicNanoseconds\":" + std::to_string(500'000'000 + i % 1000) +
           ",\"userCpuSeconds\":0.49,\"systemCpuSeconds\":0.01,\"outlier\":false}";
}

std::string fewRuns() {
    std::string runs;
    for (std::size_t i = 0; i < 20; ++i) {
        runs += (i == 0 ? "" : ",") + run(i);
    }
    return runs + "]}";
}

std::string wide() {
    std::string keys;
    for (std::size_t i = 0; i < valuesForBody && keys.size() < bytesForBody - 32; ++i) {
        keys += ",\"k" + std::to_string(i) + "\":" + std::to_string(i % 10);
    }
    return head("", keys) + fewRuns();
}

std::string manyRuns() {
    std::string runs;
    constexpr std::size_t valuesARun = 6;
    for (std::size_t i = 0;
         (i + 1) * valuesARun < valuesForBody && runs.size() < bytesForBody - 256; ++i) {
        runs += (i == 0 ? "" : ",") + run(i);
    }
    return head("", "") + runs + "]}";
}

std::string deep() {
    // Below the record and build, each branch opens 13 objects, the last holding an array: the
    // array's values lie as deep as the reader takes.
    constexpr std::size_t levels = RecordReader::maximumDepth - 3;
    std::string branch;
    for (std::size_t level = 1; level < levels; ++level) {
        branch += "{\"l" + std::to_string(level) + "\":";
    }
    branch += "{\"x\":1,\"y\":\"text\",\"z\":[1,2,3]}" + std::string(levels - 1, '}');
    const std::size_t valuesABranch = levels + 6;
    std::string branches;
    for (std::size_t i = 0; (i + 1) * valuesABranch < valuesForBody &&
                            branches.size() + branch.size() + 16 < bytesForBody;
         ++i) {
        branches += ",\"b" + std::to_string(i) + "\":" + branch;
    }
    return head(branches, "") + fewRuns();
}

const std::string& record(int shape) {
    static const std::string records[] = {wide(), manyRuns(), deep()};
    return records[shape];
}

void readerOn(benchmark::State& state, int shape) {
    const std::string& text = record(shape);
    for (auto _ : state) {
        RecordReader::Outcome outcome = RecordReader::readText(text, "bench.json");
        if (!outcome.record) {
            state.SkipWithError(("the record was refused: " + outcome.problem).c_str());
            return;
        }
        benchmark::DoNotOptimize(outcome);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void plainParseOf(benchmark::State& state, int shape) {
    const std::string& text = record(shape);
    for (auto _ : state) {
        nlohmann::json document = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_PlainParseWide(benchmark::State& state) { plainParseOf(state, 0); }
void BM_ReaderWide(benchmark::State& state) { readerOn(state, 0); }
void BM_PlainParseRuns(benchmark::State& state) { plainParseOf(state, 1); }
void BM_ReaderRuns(benchmark::State& state) { readerOn(state, 1); }
void BM_PlainParseDeep(benchmark::State& state) { plainParseOf(state, 2); }
void BM_ReaderDeep(benchmark::State& state) { readerOn(state, 2); }

BENCHMARK(BM_PlainParseWide)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReaderWide)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainParseRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReaderRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainParseDeep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReaderDeep)->Unit(benchmark::kMillisecond);

}  // namespace

// Counts the values of a document as the reader counts them: every scalar, array and object.
struct ValueCount : nlohmann::json_sax<nlohmann::json> {
    std::size_t values = 0;
    std::size_t depth = 0;
    std::size_t deepest = 0;
    bool one() { return ++values > 0; }
    bool open() {
        deepest = std::max(deepest, ++depth);
        return one();
    }
    bool null() override { return one(); }
    bool boolean(bool) override { return one(); }
    bool number_integer(number_integer_t) override { return one(); }
    bool number_unsigned(number_unsigned_t) override { return one(); }
    bool number_float(number_float_t, const string_t&) override { return one(); }
    bool string(string_t&) override { return one(); }
    bool binary(binary_t&) override { return one(); }
    bool start_object(std::size_t) override { return open(); }
    bool key(string_t&) override { return true; }
    bool end_object() override {
        --depth;
        return true;
    }
    bool start_array(std::size_t) override { return open(); }
    bool end_array() override {
        --depth;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }
};

int main(int argc, char** argv) {
    const char* const names[] = {"wide", "many runs", "deep"};
    for (int shape = 0; shape < 3; ++shape) {
        ValueCount count;
        nlohmann::json::sax_parse(record(shape), &count);
        std::printf("%-9s record: %zu bytes, %zu values, %zu levels deep\n", names[shape],
                    record(shape).size(), count.values, count.deepest);
    }
    static const RatioReport::Pairing pairings[] = {
        {"wide object: reader", "BM_PlainParseWide", "BM_ReaderWide", 0.0, 1000.0},
        {"many runs: reader", "BM_PlainParseRuns", "BM_ReaderRuns", 0.0, 1000.0},
        {"deep nesting: reader", "BM_PlainParseDeep", "BM_ReaderDeep", 0.0, 1000.0},
    };
    return RatioReport::main(argc, argv, pairings);
}
