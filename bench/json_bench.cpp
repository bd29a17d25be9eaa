// Decode and encode of the game's JSON codec against nlohmann::json and RapidJSON on the same texts.
// Throughput is in bytes of the fixture text per second for every library and both directions, so the
// ratios printed at the end compare the time each takes for the same document.

#include "backend/JSON.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// A named JSON text that is the same input for all three libraries. The texts are built once, main
// registers a decode and an encode benchmark per library for each, and the reporter finds their
// rates again by benchmark name, so the name here is part of that lookup key.
struct Fixture {
    std::string name;
    std::string text;
};

// Texts are produced by nlohmann from a seeded generator: raw UTF-8, no padding, deterministic.
class FixtureMaker {
public:
    // The output of std::mt19937 for a given seed is fixed by the standard, so a fixed seed gives
    // the same draws on every platform. Adding, removing or reordering a draw changes every value
    // after it, and with it the text being measured.
    explicit FixtureMaker(std::uint32_t seed) : m_random(seed) {}

    // Gives 0 to bound - 1, so bound must not be zero. The plain remainder keeps the result
    // independent of the standard library, which the std distributions do not promise.
    std::uint32_t Next(std::uint32_t bound) { return m_random() % bound; }

    std::string ObjectId() {
        static constexpr char HEX[] = "0123456789abcdef";
        std::string id(24, '0');
        for (char& c : id) {
            c = HEX[Next(16)];
        }
        return id;
    }

    // Joins the words with single spaces; a count of zero gives an empty string. The list mixes
    // ASCII with UTF-8 sequences of two, three and four bytes, so the readers and writers also
    // meet text outside ASCII.
    std::string Words(int count) {
        static const char* const WORDS[] = {"dice",
                                            "puzzle",
                                            "board",
                                            "tray",
                                            "Spieler",
                                            "niveau",
                                            "\xc3\xa9t\xc3\xa9",
                                            "se\xc3\xb1or",
                                            "\xd0\xbc\xd0\xb8\xd1\x80",
                                            "\xe5\x90\x8d\xe5\x89\x8d",
                                            "\xf0\x9f\x8e\xb2",
                                            "score"};
        std::string text;
        for (int i = 0; i < count; ++i) {
            if (i > 0) {
                text += ' ';
            }
            text += WORDS[Next(std::size(WORDS))];
        }
        return text;
    }

    // Some texts carry every kind of escape the writers produce.
    std::string Note() {
        switch (Next(4)) {
        case 0:
            return "line one\nline two \"quoted\" back\\slash/";
        case 1:
            return std::string("tab\there\x01") + Words(3);
        default:
            return Words(4);
        }
    }

    // Three decimals at most, from 0.5 to 1000.499: a draw of 1234 gives 1.234 + 0.5 = 1.734.
    double Fraction() { return static_cast<double>(Next(1000000)) / 1000.0 + 0.5; }

private:
    std::mt19937 m_random;
};

Fixture BackEndAnswer() {
    FixtureMaker make(101);
    nlohmann::json hits = nlohmann::json::array();
    std::int64_t time = 1700000000123;
    std::size_t size = 0;
    // Adds up the length of each hit plus one for its comma, which avoids writing out the whole
    // growing array every round. The loop ends with the first hit that reaches 200000, so the text
    // is slightly longer than that, and the outer object comes on top.
    while (size < 200 * 1000) {
        nlohmann::json hit;
        hit["_id"] = make.ObjectId();
        hit["_type"] = make.Next(3) == 0 ? "UserSaveBucket" : "GameProgress";
        hit["createdAt"] = time;
        hit["updatedAt"] = time + make.Next(100000);
        hit["owner"] = {{"_id", make.ObjectId()}, {"name", make.Words(2)}, {"level", make.Next(200)}};
        nlohmann::json data;
        data["level"] = make.Next(500);
        data["stars"] = make.Next(4);
        data["score"] = make.Next(2000000);
        data["ratio"] = make.Fraction();
        data["note"] = make.Note();
        data["tags"] = {make.Words(1), make.Words(1), make.Words(1)};
        data["board"] = nlohmann::json::array();
        for (int i = 0; i < 6; ++i) {
            // Three numbers in braces become one array element, so the board ends as six rows of
            // three.
            data["board"].push_back({make.Next(7), make.Next(7), make.Next(7)});
        }
        data["done"] = make.Next(2) == 1;
        hit["data"] = data;
        size += hit.dump().size() + 1;
        hits.push_back(hit);
        time += 1000 + make.Next(5000);
    }
    nlohmann::json answer = {{"status", 200}, {"serverTime", time}, {"count", hits.size()}, {"hits", hits}};
    return {"answer", answer.dump()};
}

Fixture SettingsDocument() {
    FixtureMaker make(202);
    nlohmann::json settings;
    int section = 0;
    // The whole document is written out again each round to measure it, which is affordable at
    // this size and happens before any timing. The first round sees a null value, four bytes long,
    // which becomes an object when the first section is assigned.
    while (settings.dump().size() < 20 * 1000) {
        nlohmann::json record;
        record["enabled"] = make.Next(2) == 1;
        record["weight"] = make.Fraction();
        record["delaySeconds"] = make.Fraction() / 100.0;
        record["maxPerDay"] = make.Next(50);
        record["levels"] = {make.Next(100), make.Next(100), make.Next(100), make.Next(100)};
        record["curve"] = {make.Fraction(), make.Fraction(), make.Fraction()};
        record["label"] = make.Words(2);
        record["nested"] = {{"a", make.Next(10)}, {"b", make.Fraction()}, {"c", {true, false, nullptr}}};
        settings["section" + std::to_string(section++)] = record;
    }
    return {"settings", settings.dump()};
}

Fixture SaveBucketRecord() {
    FixtureMaker make(303);
    nlohmann::json bucket;
    int field = 0;
    while (bucket.dump().size() < 10 * 1000) {
        const std::string key = "field" + std::to_string(field++);
        switch (make.Next(3)) {
        case 0:
            bucket[key] = make.Next(100000);
            break;
        case 1:
            // These values do not fit in 32 bits, so the readers have to take the 64-bit integer
            // path.
            bucket[key] = std::int64_t{1700000000000} + make.Next(1000000000);
            break;
        default:
            bucket[key] = make.Words(3);
            break;
        }
    }
    return {"bucket", bucket.dump()};
}

// Built on the first call and unchanged afterwards, so pointers to its elements stay valid until
// the program exits. A fixture added to this list also gets its benchmarks and its rows in the
// ratio table.
const std::vector<Fixture>& Fixtures() {
    static const std::vector<Fixture> s_fixtures = {BackEndAnswer(), SettingsDocument(), SaveBucketRecord()};
    return s_fixtures;
}

// Ends the whole run, so no ratios are printed after a library has failed to read a fixture.
void Fail(const std::string& what) {
    std::fprintf(stderr, "json_bench: %s\n", what.c_str());
    std::exit(1);
}

void OursDecode(benchmark::State& state, const Fixture* fixture) {
    bool success = false;
    // Checked once before the timing, because the timed call below uses the overload that reports
    // no success flag.
    JSON::JsonDecode(fixture->text, success);
    if (!success) {
        Fail("our reader failed on " + fixture->name);
    }
    for (auto _ : state) {
        // The value is destroyed at the end of each round, so the time includes freeing the tree
        // as well as building it. The other two decode benchmarks do the same.
        JsonValue value = JSON::JsonDecode(fixture->text);
        benchmark::DoNotOptimize(value);
    }
    // The total over all rounds; the benchmark library divides it by the time to get the
    // bytes_per_second counter that RatioReporter reads.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fixture->text.size()));
}

void OursEncode(benchmark::State& state, const Fixture* fixture) {
    const JsonValue value = JSON::JsonDecode(fixture->text);
    for (auto _ : state) {
        auto text = JSON::JsonEncode(value);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fixture->text.size()));
}

void NlohmannDecode(benchmark::State& state, const Fixture* fixture) {
    for (auto _ : state) {
        // Needs no check of its own, since parse throws on invalid text.
        nlohmann::json value = nlohmann::json::parse(fixture->text);
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fixture->text.size()));
}

void NlohmannEncode(benchmark::State& state, const Fixture* fixture) {
    const nlohmann::json value = nlohmann::json::parse(fixture->text);
    for (auto _ : state) {
        std::string text = value.dump();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fixture->text.size()));
}

void RapidDecode(benchmark::State& state, const Fixture* fixture) {
    for (auto _ : state) {
        // A new document each round makes the cost of its allocator count, as the allocations of
        // the other libraries do.
        rapidjson::Document document;
        document.Parse(fixture->text.data(), fixture->text.size());
        if (document.HasParseError()) {
            Fail("RapidJSON failed on " + fixture->name);
        }
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fixture->text.size()));
}

void RapidEncode(benchmark::State& state, const Fixture* fixture) {
    rapidjson::Document document;
    document.Parse(fixture->text.data(), fixture->text.size());
    for (auto _ : state) {
        // The buffer starts empty each round, so its growth is timed, just as the other encoders
        // build a new string each time.
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        document.Accept(writer);
        benchmark::DoNotOptimize(buffer.GetString());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fixture->text.size()));
}

// Keeps the throughput of every run so the ratios can be printed after the console report.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // With repetitions the median stands for the benchmark; without, its single run.
        for (const Run& run : runs) {
            const auto counter = run.counters.find("bytes_per_second");
            if (counter == run.counters.end()) {
                continue;
            }
            // The run name leaves out the aggregate suffix, so single runs and their median share
            // one key.
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                m_rates[name] = counter->second.value;
                m_fromMedian[name] = true;
            } else if (run.run_type == Run::RT_Iteration && !m_fromMedian[name]) {
                m_rates[name] = counter->second.value;
            }
        }
    }

    void PrintRatios() const {
        std::printf("\n%-10s %-7s %14s %14s %14s %12s %12s\n", "fixture", "op", "ours MB/s", "nlohmann MB/s",
                    "rapidjson MB/s", "ours/nloh", "ours/rapid");
        for (const Fixture& fixture : Fixtures()) {
            for (const char* op : {"decode", "encode"}) {
                // The key must be spelled exactly as main registers it, for example
                // decode/ours/answer.
                const double ours = Rate(std::string(op) + "/ours/" + fixture.name);
                const double nlohmann = Rate(std::string(op) + "/nlohmann/" + fixture.name);
                const double rapid = Rate(std::string(op) + "/rapidjson/" + fixture.name);
                // A rate is zero when that benchmark did not run, for instance because of a
                // filter. The row is then left out, which also avoids dividing by zero.
                if (ours <= 0 || nlohmann <= 0 || rapid <= 0) {
                    continue;
                }
                // A ratio above 1 means ours is faster: 300 MB/s against 150 prints 2.00. A
                // megabyte here is 1000000 bytes.
                std::printf("%-10s %-7s %14.1f %14.1f %14.1f %12.2f %12.2f\n", fixture.name.c_str(), op,
                            ours / 1e6, nlohmann / 1e6, rapid / 1e6, ours / nlohmann, ours / rapid);
            }
        }
    }

private:
    double Rate(const std::string& name) const {
        const auto it = m_rates.find(name);
        return it == m_rates.end() ? 0.0 : it->second;
    }

    std::map<std::string, double> m_rates;
    std::map<std::string, bool> m_fromMedian;
};

} // namespace

int main(int argc, char** argv) {
    // The first call builds the fixtures, so that work is done before any benchmark starts.
    for (const Fixture& fixture : Fixtures()) {
        std::printf("fixture %-8s %7zu bytes\n", fixture.name.c_str(), fixture.text.size());
        const Fixture* f = &fixture;
        benchmark::RegisterBenchmark(("decode/ours/" + f->name).c_str(), OursDecode, f);
        benchmark::RegisterBenchmark(("decode/nlohmann/" + f->name).c_str(), NlohmannDecode, f);
        benchmark::RegisterBenchmark(("decode/rapidjson/" + f->name).c_str(), RapidDecode, f);
        benchmark::RegisterBenchmark(("encode/ours/" + f->name).c_str(), OursEncode, f);
        benchmark::RegisterBenchmark(("encode/nlohmann/" + f->name).c_str(), NlohmannEncode, f);
        benchmark::RegisterBenchmark(("encode/rapidjson/" + f->name).c_str(), RapidEncode, f);
    }
    // Removes the flags it recognises from argv, so whatever is left afterwards is a mistake and
    // ends the program with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Has to follow the run, since the rates are gathered while the benchmarks report.
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
