/*
 * Pins down the text a bucket is stored as: a JSON object whose data field holds base64 of gzipped
 * JSON, or the plain table itself. The first test feeds texts straight to the static reader, with
 * no store behind them. The others run a whole store over a temporary file through
 * SaveStoreFixture, so a value passes from setter to bucket, record text and key-value file, and
 * back on a restart. WriteRaw and Restart both destroy the store and its buckets, so buckets have
 * to be looked up again afterwards.
 */
#include "tests/core/SaveBucketTestSupport.h"
#include "tests/support/LogCapture.h"

#include <cstdio>
#include <fstream>

namespace {

using RecordState = BucketBase::RecordState;

std::string Gzipped(std::string_view text) {
    return *Compression::CompressStringGZip(text);
}

// The data is pasted in without escaping, so it must hold no quotes or backslashes. The base64
// alphabet has neither, and "@@@@" is legal JSON text as well, so that case fails at the base64
// step and not earlier.
std::string CompressedWithData(std::string_view data) {
    return R"({"version": "1.0", "compressed": true, "data": ")" + std::string(data) + R"("})";
}

// The output of a shell pipeline over the given input file.
std::string RunPipeline(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return out;
    }
    char buffer[4096];
    size_t n = 0;
    // fread returns 0 at the end of the output, which ends the loop. Appending by count keeps zero
    // bytes that a C string would cut off.
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        out.append(buffer, n);
    }
    pclose(pipe);
    return out;
}

TEST(SaveBucketRecord, ReaderAcceptsTheCompressedAndPlainFormsOnly) {
    const JsonTable table{{"sessions_played", 3}, {"name", "d\u00e9"}};
    const std::string tableJson = *JSON::JsonEncode(JsonValue(table));
    struct Case {
        const char* name;
        std::string text;
        RecordState state;
        JsonTable expected;
    };
    // The bad cases go one layer deeper each time: JSON, record shape, base64, gzip, then the JSON
    // inside. Only a boolean true in "compressed" selects the packed form. With false the whole
    // object is the table, so even "version" and "data" come back as ordinary entries.
    const Case cases[] = {
        {"nothing", "", RecordState::Empty, {}},
        {"compressed", SaveStoreFixture::CompressedRecord(table), RecordState::Read, table},
        {"plain", tableJson, RecordState::Read, table},
        {"compressed false is the table itself",
         R"({"version": "1", "compressed": false, "data": "x", "a": 1})",
         RecordState::Read,
         {{"version", "1"}, {"compressed", false}, {"data", "x"}, {"a", 1}}},
        {"not json", "{\"a\": ", RecordState::Unreadable, {}},
        {"not an object", "[1, 2]", RecordState::Unreadable, {}},
        {"compressed not a bool", R"({"compressed": "yes", "data": "x"})", RecordState::Unreadable, {}},
        {"compressed null", R"({"compressed": null})", RecordState::Unreadable, {}},
        {"no data", R"({"compressed": true})", RecordState::Unreadable, {}},
        {"data not text", R"({"compressed": true, "data": 5})", RecordState::Unreadable, {}},
        {"bad base64", CompressedWithData("@@@@"), RecordState::Unreadable, {}},
        {"not gzip", CompressedWithData(Compression::ToBase64("plain bytes")), RecordState::Unreadable, {}},
        {"truncated gzip",
         CompressedWithData(Compression::ToBase64(Compression::GZip(tableJson)->substr(0, 12))),
         RecordState::Unreadable,
         {}},
        {"gzip of a list", CompressedWithData(Gzipped("[1]")), RecordState::Unreadable, {}},
        {"gzip of bad json", CompressedWithData(Gzipped("{\"a\"")), RecordState::Unreadable, {}},
    };
    for (const Case& c : cases) {
        // The table starts with a stale entry, so each case also proves that the reader replaces
        // what it is given. An empty or unreadable text must leave an empty table, not the old
        // contents.
        JsonTable read{{"left over", 1}};
        EXPECT_EQ(BucketBase::ReadRecordText(c.text, read), c.state) << c.name;
        EXPECT_EQ(read, c.expected) << c.name;
    }
}

using SaveRecordTest = SaveStoreFixture;

TEST_F(SaveRecordTest, WrittenRecordDecodesWithStandardToolsToTheBucketTable) {
    Store().SetInt("sessions_played", "", 7);
    Store().SetString("sessions_played_this_version", "", "caf\u00e9 \"x\"");
    ASSERT_TRUE(Store().Save());

    const JsonValue record = JSON::JsonDecode(Storage().GetString("BUCKET_STATS"));
    ASSERT_TRUE(record.IsTable());
    EXPECT_EQ(record.Get("version"), JsonValue("1.11.0.5042"));
    EXPECT_EQ(record.Get("compressed"), JsonValue(true));
    const std::string& data = record.Get("data").AsString();
    // The base64 has to be one unbroken line, without the wrapping some encoders add.
    EXPECT_EQ(data.find_first_of("\r\n"), std::string::npos);

    const std::filesystem::path file = m_dir.Path() / "data.b64";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the pipeline reads it.
    std::ofstream(file) << data;
    const std::string json = RunPipeline("base64 -d '" + file.string() + "' | gunzip");
    bool success = false;
    const JsonValue decoded = JSON::JsonDecode(json, success);
    ASSERT_TRUE(success) << json;
    EXPECT_EQ(decoded, JsonValue(Bucket("BUCKET_STATS").GetData()));
    EXPECT_EQ(decoded.Get("sessions_played"), JsonValue(7));
}

TEST_F(SaveRecordTest, RecordTextIsTheWritersTextOfTheRecordTable) {
    // The text is written out directly; it must stay what encoding the record table gives.
    Store().SetInt("sessions_played", "", 7);
    // Quote, backslash, newline and a non-ASCII letter are the characters on which a hand-written
    // encoder could differ from the JSON one.
    Store().SetString("sessions_played_this_version", "", "caf\u00e9 \"x\" \\ \n");
    // The loop covers every bucket, so the texts of buckets with no entries are compared too.
    for (const auto& bucket : Store().GetBuckets()) {
        const std::optional<JsonTable> record = bucket->GetCompressedData();
        ASSERT_TRUE(record) << bucket->GetBucketKey();
        EXPECT_EQ(bucket->BuildRecordText(), JSON::JsonEncode(JsonValue(*record))) << bucket->GetBucketKey();
    }
}

TEST_F(SaveRecordTest, PlainRecordLoadsAndIsRewrittenCompressed) {
    WriteRaw([](Engine::KeyValueStore& raw) { raw.SetString("BUCKET_FTUE", R"({"ftue_completed": 1})"); });
    EXPECT_TRUE(Store().GetBool("ftue_completed", "", false));
    // Loading a plain record does not by itself show a rewrite. Changing another key marks the
    // bucket, and the save inside Restart then writes it in the compressed form with the old entry
    // still there.
    Store().SetInt("ftue_rotate_completed", "", 1);
    Restart();
    EXPECT_EQ(JSON::JsonDecode(Storage().GetString("BUCKET_FTUE")).Get("compressed"), JsonValue(true));
    EXPECT_TRUE(Store().GetBool("ftue_completed", "", false));
}

TEST_F(SaveRecordTest, UnreadableRecordStartsEmptyAndIsKeptOnceBesideIt) {
    const std::string garbage = CompressedWithData("@@@@");
    LogCapture log;
    WriteRaw([&](Engine::KeyValueStore& raw) { raw.SetString("BUCKET_STATS", garbage); });
    EXPECT_TRUE(Bucket("BUCKET_STATS").GetData().Empty());
    EXPECT_EQ(Storage().GetString("BUCKET_STATS_unreadable"), garbage);
    // Exactly one line is logged for the bad record, and it is a warning because the text could be
    // kept under the second key.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.HasWarning("BUCKET_STATS could not be read and starts empty; the record is kept"));

    // A good save replaces the bad record under its own key but must leave the kept copy alone.
    Store().SetInt("sessions_played", "", 1);
    Restart();
    EXPECT_EQ(Store().GetInt("sessions_played", "", 0), 1);
    EXPECT_EQ(Storage().GetString("BUCKET_STATS_unreadable"), garbage);

    // A later bad record does not replace the first one kept.
    WriteRaw([](Engine::KeyValueStore& raw) { raw.SetString("BUCKET_STATS", "{"); });
    EXPECT_EQ(Storage().GetString("BUCKET_STATS_unreadable"), garbage);
    // The kept slot is already taken, so this second text is lost, and the message is an error
    // instead of a warning.
    EXPECT_TRUE(log.HasError("BUCKET_STATS could not be read and starts empty"));
    EXPECT_EQ(Store().GetInt("sessions_played", "", 0), 0);
}

TEST_F(SaveRecordTest, RecordThatInflatesPastTheLimitIsKeptAsUnreadable) {
    // Valid JSON once inflated, but far more of it than any save holds.
    std::string json = "{\"sessions_played\": \"";
    // The wrapper around the run adds 23 characters, 21 before and 2 after, so the inflated text
    // is the limit plus 23 bytes.
    json.append(Compression::DEFAULT_GUNZIP_LIMIT, 'a');
    json.append("\"}");
    const std::string bomb = CompressedWithData(*Compression::CompressStringGZip(json, 9));
    // clear alone usually keeps the capacity. Asking for it back releases the large buffer before
    // the store inflates the record again.
    json.clear();
    json.shrink_to_fit();
    WriteRaw([&](Engine::KeyValueStore& raw) { raw.SetString("BUCKET_STATS", bomb); });
    EXPECT_TRUE(Bucket("BUCKET_STATS").GetData().Empty());
    EXPECT_EQ(Storage().GetString("BUCKET_STATS_unreadable"), bomb);

    Store().SetInt("sessions_played", "", 2);
    Restart();
    EXPECT_EQ(Store().GetInt("sessions_played", "", 0), 2);
    // A small size shows that the new record has taken the place of the oversized one.
    EXPECT_LT(Storage().GetString("BUCKET_STATS").size(), 1000u);
}

} // namespace
