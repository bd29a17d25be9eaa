/*
 * Checks how server objects take values from decoded JSON, give them back as tables, compare by
 * update time and are created by type name. Two small record types declare which JSON keys go to
 * which fields. Most tests decode a literal, pass the table to ParseResponse or
 * ParseResponseInternal, and then look at the fields or at the exported table. Key maps and type
 * registrations are looked up through static calls by C++ type or by name, so they are shared
 * between the tests of one process and do not belong to a single object.
 */
#include "backend/JSON.h"
#include "backend/ServerObjectDocument.h"
#include "backend/ServerObjectFactory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

using Tarvo::ServerArray;
using Tarvo::ServerDictionary;
using Tarvo::ServerObjectBase;
using Tarvo::ServerObjectDocument;
using Tarvo::ServerObjectFactory;
using Tarvo::ServerObjectMappings;
using Tarvo::ServerRecord;
using Tarvo::ServerString;
using Tarvo::ServerTable;

// A failed decode is reported with its text but does not stop the test, because EXPECT_TRUE is not
// fatal. Any value that is not a table becomes an empty one, so callers can pass the result
// straight to a parse call.
JsonTable Parse(const std::string& text) {
    bool success = false;
    JsonValue value = JSON::JsonDecode(text, success);
    EXPECT_TRUE(success) << text;
    return value.IsTable() ? *value.AsTable() : JsonTable();
}

// Serves as the nested record. Only size carries the uploadable flag, so an upload of
// {"size":4,"label":"p"} keeps just size, while a full export keeps both. The default of 7 shows
// whether a record was filled or merely created.
class Part : public ServerObjectBase {
public:
    std::int32_t size = 7;
    ServerString label;

protected:
    void AddMappings() override {
        AddMapping({
            {"size", &Part::size, true},
            {"label", &Part::label},
        });
    }
};

// Has a field for each kind of binding under test: plain values, strings, raw tables, arrays,
// dictionaries and nested records. The numeric defaults are not zero, so a refused conversion,
// which leaves 3, 4 or 0.5, cannot be mistaken for one that wrote 0. Five rows carry the
// uploadable flag: count, name, numbers, parts and main.
class Sample : public ServerObjectDocument {
public:
    bool flag = false;
    std::int32_t count = 3;
    std::int64_t total = 4;
    float ratio = 0.5f;
    ServerString name;
    ServerTable extra;
    ServerArray<std::int32_t> numbers;
    ServerArray<std::string> words;
    ServerArray<ServerRecord<Part>> parts;
    ServerArray<ServerArray<float>> grid;
    ServerDictionary<std::int32_t> prices;
    ServerDictionary<ServerRecord<Part>> partsByName;
    ServerDictionary<std::map<std::string, std::string>> nested;
    ServerRecord<Part> main;
    ServerString shadowId;

protected:
    void AddMappings() override {
        // Must come before the rows below. It puts the document's own keys at the front of the key
        // order, and it makes the later object_id row the duplicate that loses.
        ServerObjectDocument::AddMappings();
        AddMapping({
            {"flag", &Sample::flag},
            {"count", &Sample::count, true},
            {"total", &Sample::total},
            {"ratio", &Sample::ratio},
            {"name", &Sample::name, true},
            {"extra", &Sample::extra},
            {"numbers", &Sample::numbers, true},
            {"words", &Sample::words},
            {"parts", &Sample::parts, true},
            {"grid", &Sample::grid},
            {"prices", &Sample::prices},
            {"partsByName", &Sample::partsByName},
            {"nested", &Sample::nested},
            {"main", &Sample::main, true},
            // The document already binds this key; this row is ignored.
            {"object_id", &Sample::shadowId},
        });
    }
};

// Adds no keys of its own. It exists as a second C++ type that tries to register under a name
// already taken.
class OtherSample : public ServerObjectDocument {};

// One row of the fill table. An ASSERT that fails inside check returns from that lambda only, so
// the loop still goes on to the remaining rows.
struct FillCase {
    const char* name;
    const char* json;
    std::function<void(const Sample&)> check;
};

// Runs each JSON literal through a full parse of a new Sample, then checks the factory's rules for
// names that are registered twice, registered as an alias or not registered.
TEST(ServerObjectTest, FillConversionAndRegistryEdgeCases) {
    const std::vector<FillCase> cases = {
        {"fraction into int truncates", R"({"count":1.9})", [](const Sample& s) { EXPECT_EQ(s.count, 1); }},
        {"negative fraction truncates toward zero", R"({"count":-1.9})",
         [](const Sample& s) { EXPECT_EQ(s.count, -1); }},
        {"twelve digits (a long) leave an int alone", R"({"count":100000000000})",
         [](const Sample& s) { EXPECT_EQ(s.count, 3); }},
        {"fraction beyond the int range leaves it alone", R"({"count":1e20})",
         [](const Sample& s) { EXPECT_EQ(s.count, 3); }},
        {"int widens into long", R"({"total":12})", [](const Sample& s) { EXPECT_EQ(s.total, 12); }},
        {"fraction into long truncates", R"({"total":-2.5})",
         [](const Sample& s) { EXPECT_EQ(s.total, -2); }},
        {"long into long", R"({"total":123456789012})",
         [](const Sample& s) { EXPECT_EQ(s.total, 123456789012LL); }},
        {"int into float converts", R"({"ratio":2})",
         [](const Sample& s) { EXPECT_FLOAT_EQ(s.ratio, 2.0f); }},
        {"long into float is refused", R"({"ratio":123456789012})",
         [](const Sample& s) { EXPECT_FLOAT_EQ(s.ratio, 0.5f); }},
        {"string into bool is refused", R"({"flag":"true"})", [](const Sample& s) { EXPECT_FALSE(s.flag); }},
        {"number into bool is refused", R"({"flag":1})", [](const Sample& s) { EXPECT_FALSE(s.flag); }},
        {"bool into int is refused", R"({"count":true})", [](const Sample& s) { EXPECT_EQ(s.count, 3); }},
        {"number into string is refused", R"({"name":5})", [](const Sample& s) { EXPECT_FALSE(s.name); }},
        {"null and absent keys keep defaults", R"({"count":null,"name":null})",
         [](const Sample& s) {
             // A null in the JSON counts as an absent key and does not reset the field, so count
             // stays 3 and is not set to 0.
             EXPECT_EQ(s.count, 3);
             EXPECT_FALSE(s.name);
         }},
        {"empty array keeps a null array", R"({"numbers":[]})",
         [](const Sample& s) { EXPECT_FALSE(s.numbers); }},
        {"non-empty array is taken at its length", R"({"numbers":[1,2.7,"x"]})",
         [](const Sample& s) {
             // Every list element keeps its place: 2.7 is cut to 2, and "x", which cannot become
             // an int, leaves the element at 0. Dictionaries differ, as they drop such entries.
             EXPECT_EQ(s.numbers, (std::vector<std::int32_t>{1, 2, 0}));
         }},
        {"array from a non-list stays null", R"({"numbers":5})",
         [](const Sample& s) { EXPECT_FALSE(s.numbers); }},
        {"string arrays", R"({"words":["a","b"]})",
         [](const Sample& s) {
             EXPECT_EQ(s.words, (std::vector<std::string>{"a", "b"}));
         }},
        {"nested record from a string has its defaults", R"({"main":"oops"})",
         [](const Sample& s) {
             // The key alone is enough to create the record. The string supplies no fields, so
             // size stays 7, yet the record counts as populated.
             ASSERT_TRUE(s.main);
             EXPECT_EQ(s.main->size, 7);
             EXPECT_TRUE(s.main->IsPopulated());
         }},
        {"nested record is filled at once", R"({"main":{"size":9,"label":"m"}})",
         [](const Sample& s) {
             ASSERT_TRUE(s.main);
             EXPECT_EQ(s.main->size, 9);
             EXPECT_EQ(s.main->label, "m");
         }},
        {"table is kept unparsed", R"({"extra":{"a":[1]}})",
         [](const Sample& s) {
             ASSERT_TRUE(s.extra);
             // The inner list is still the decoded JSON value; no field type is imposed on what
             // lies inside a ServerTable.
             EXPECT_EQ(s.extra->Get("a"), JsonValue(JsonList{1}));
         }},
        {"records in arrays", R"({"parts":[{"size":1},{"label":"two"}]})",
         [](const Sample& s) {
             ASSERT_TRUE(s.parts);
             ASSERT_EQ(s.parts->size(), 2u);
             EXPECT_EQ((*s.parts)[0]->size, 1);
             // The second element has no size key, so it shows the default of its own new Part and
             // nothing carried over from the first element.
             EXPECT_EQ((*s.parts)[1]->size, 7);
             EXPECT_EQ((*s.parts)[1]->label, "two");
         }},
        {"arrays of arrays leave holes for empty lists", R"({"grid":[[1,2.5],[],[3]]})",
         [](const Sample& s) {
             ASSERT_TRUE(s.grid);
             ASSERT_EQ(s.grid->size(), 3u);
             EXPECT_EQ((*s.grid)[0], (std::vector<float>{1.0f, 2.5f}));
             // The empty inner list becomes a null array but still takes index 1, which is why [3]
             // is found at index 2.
             EXPECT_FALSE((*s.grid)[1]);
             EXPECT_EQ((*s.grid)[2], (std::vector<float>{3.0f}));
         }},
        {"dictionaries convert or skip entries", R"({"prices":{"a":1,"b":2.9,"c":"x","d":null}})",
         [](const Sample& s) {
             // Here 2.9 is cut to 2, while "x" and null leave no entry at all, so two of the four
             // keys remain.
             EXPECT_EQ(s.prices, (std::map<std::string, std::int32_t>{{"a", 1}, {"b", 2}}));
         }},
        {"dictionary from a non-table is empty, not null", R"({"prices":[1]})",
         [](const Sample& s) {
             // Unlike an array, which stays null when given the wrong kind of value, a dictionary
             // is created whenever its key holds a value of another kind.
             ASSERT_TRUE(s.prices);
             EXPECT_TRUE(s.prices->empty());
         }},
        {"dictionaries of records and of dictionaries",
         R"({"partsByName":{"x":{"size":2}},"nested":{"o":{"k":"v"}}})",
         [](const Sample& s) {
             ASSERT_TRUE(s.partsByName);
             EXPECT_EQ(s.partsByName->at("x")->size, 2);
             ASSERT_TRUE(s.nested);
             EXPECT_EQ(s.nested->at("o").at("k"), "v");
         }},
        {"a derived binding of a document key is never filled", R"({"object_id":"id1"})",
         [](const Sample& s) {
             // Only the base class field receives the value, since the first binding of a key is
             // the one that is kept.
             EXPECT_EQ(s.objectID, "id1");
             EXPECT_FALSE(s.shadowId);
         }},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each row keeps values from one case out of the next, which the checks
        // on defaults depend on.
        Sample sample;
        // Passing true fills all fields at once, so the object must report itself as populated
        // even for rows whose values were refused.
        sample.ParseResponse(Parse(c.json), true);
        EXPECT_TRUE(sample.IsPopulated());
        c.check(sample);
    }

    // The first registration of an object type wins; an unknown or missing type makes nothing.
    ServerObjectFactory::RegisterType<Sample>("test_sample");
    // The name is already taken, so the call changes nothing: test_sample still creates a Sample,
    // and OtherSample gets no type name of its own.
    ServerObjectFactory::RegisterType<OtherSample>("test_sample");
    // A second name for the same type works for creation, but the lookup from type to name keeps
    // returning the first one, test_sample.
    ServerObjectFactory::RegisterType<Sample>("test_sample_alias");
    EXPECT_TRUE(std::dynamic_pointer_cast<Sample>(ServerObjectFactory::CreateInstance("test_sample")));
    EXPECT_TRUE(std::dynamic_pointer_cast<Sample>(ServerObjectFactory::CreateInstance("test_sample_alias")));
    EXPECT_EQ(ServerObjectFactory::CreateInstance("test_unknown"), nullptr);
    EXPECT_EQ(ServerObjectFactory::CreateInstance(std::nullopt), nullptr);
    EXPECT_EQ(ServerObjectFactory::GetObjectType(typeid(Sample)), "test_sample");
    EXPECT_EQ(ServerObjectFactory::GetObjectType(typeid(OtherSample)), std::nullopt);
}

TEST(ServerObjectTest, KeyMapKeepsDeclarationOrderWithDocumentKeysFirst) {
    Sample sample;
    // The result is not used. The call makes sure the map for Sample exists before the static
    // lookups by type that follow.
    sample.GetKeyMap();
    const std::vector<std::string>* keys = ServerObjectMappings::GetKeys(typeid(Sample));
    ASSERT_NE(keys, nullptr);
    // Five document keys at indexes 0 to 4 plus fourteen of Sample's own make 19. The repeated
    // object_id row adds none, so main is last.
    ASSERT_EQ(keys->size(), 19u);
    EXPECT_EQ((*keys)[0], "object_id");
    EXPECT_EQ((*keys)[4], "updated_on");
    EXPECT_EQ((*keys)[5], "flag");
    EXPECT_EQ(keys->back(), "main");
    // The nested record type's map was built with its holder's.
    EXPECT_NE(ServerObjectMappings::GetKeys(typeid(Part)), nullptr);
    EXPECT_TRUE(ServerObjectMappings::GetUploadable(typeid(Sample), "count"));
    EXPECT_FALSE(ServerObjectMappings::GetUploadable(typeid(Sample), "object_id"));
    // A type that never had a map gives null and not an empty list, so callers have to check the
    // pointer.
    EXPECT_EQ(ServerObjectMappings::GetKeys(typeid(int)), nullptr);
}

// Covers a second parse over an array that already has content. A non-empty list replaces the old
// elements and does not append to them; what an empty list does depends on the second argument of
// ParseResponseInternal.
TEST(ServerObjectTest, ArraysAreReplacedAndEmptyOnesMadeOnlyWhenAsked) {
    Sample sample;
    sample.ParseResponse(Parse(R"({"numbers":[1,2,3]})"), true);
    sample.ParseResponseInternal(Parse(R"({"numbers":[4]})"));
    EXPECT_EQ(sample.numbers, (std::vector<std::int32_t>{4}));
    // Without the second argument an empty list is passed over, so the earlier {4} survives. With
    // true, as below, the same input replaces it with an empty array that is not null.
    sample.ParseResponseInternal(Parse(R"({"numbers":[]})"));
    EXPECT_EQ(sample.numbers, (std::vector<std::int32_t>{4}));
    sample.ParseResponseInternal(Parse(R"({"numbers":[]})"), true);
    ASSERT_TRUE(sample.numbers);
    EXPECT_TRUE(sample.numbers->empty());
}

TEST(ServerObjectTest, NestedRecordsAreFilledInPlace) {
    Sample sample;
    sample.main = std::make_shared<Part>();
    sample.main->label = "kept";
    // Holding a second reference keeps the first Part alive, so a replacement could not reuse its
    // address and pass the pointer comparison by chance.
    const std::shared_ptr<Part> before = sample.main;
    sample.ParseResponse(Parse(R"({"main":{"size":1}})"), true);
    EXPECT_EQ(sample.main, before);
    EXPECT_EQ(sample.main->size, 1);
    // The JSON has no label, so the value set beforehand remains: filling in place touches only
    // the keys that are present.
    EXPECT_EQ(sample.main->label, "kept");
}

TEST(ServerObjectTest, LazyParseFillsDocumentKeysUntilPopulated) {
    Sample sample;
    // With false, object_id and updated_on are read at once, while count waits in the stored table
    // and still shows its default of 3.
    sample.ParseResponse(Parse(R"({"object_id":"a","updated_on":5,"count":9})"), false);
    EXPECT_FALSE(sample.IsPopulated());
    EXPECT_EQ(sample.objectID, "a");
    EXPECT_EQ(sample.updatedOn, 5);
    EXPECT_EQ(sample.count, 3);
    // Exporting needs the real values, so it first completes the postponed fill. That is why count
    // is 9 both in the field and in the table.
    const JsonTable exported = sample.GenerateHashTable();
    EXPECT_TRUE(sample.IsPopulated());
    EXPECT_EQ(sample.count, 9);
    EXPECT_EQ(exported.Get("count"), JsonValue(9));
}

// Compares the upload form, which is the default, with the full export, and shows how unset fields
// of each kind are written in the two.
TEST(ServerObjectTest, ExportShapes) {
    Sample sample;
    sample.ParseResponse(Parse(R"({"object_id":"a","count":2,"parts":[{"size":4,"label":"p"}]})"), true);
    const JsonTable uploadable = sample.GenerateHashTable();
    // Only the uploadable keys, and of nested records only theirs.
    EXPECT_EQ(uploadable.Size(), 5u);
    EXPECT_FALSE(uploadable.Contains("object_id"));
    // Unset fields are not left out: name and numbers count among the five keys and hold null,
    // whereas the unset record main is written as an empty table.
    EXPECT_EQ(uploadable.Get("name"), JsonValue());
    EXPECT_EQ(uploadable.Get("numbers"), JsonValue());
    EXPECT_EQ(uploadable.Get("main"), JsonValue(JsonTable()));
    EXPECT_EQ(uploadable.Get("parts"), JsonValue(JsonList{JsonTable{{"size", 4}}}));

    // Passing false turns off the uploadable filter, so object_id and the other unflagged keys
    // appear. Unset dictionaries come out as empty tables, but the unset raw table extra comes out
    // as null.
    const JsonTable all = sample.GenerateHashTable(false);
    EXPECT_EQ(all.Get("object_id"), JsonValue("a"));
    EXPECT_EQ(all.Get("prices"), JsonValue(JsonTable()));
    EXPECT_EQ(all.Get("partsByName"), JsonValue(JsonTable()));
    EXPECT_EQ(all.Get("total"), JsonValue(std::int64_t{4}));
    EXPECT_EQ(all.Get("ratio"), JsonValue(0.5f));
    EXPECT_EQ(all.Get("extra"), JsonValue());

    // A clone goes through the full export, so an absent nested record comes back with its defaults.
    Sample copy;
    copy.Clone(sample);
    EXPECT_EQ(copy.objectID, "a");
    EXPECT_EQ(copy.count, 2);
    ASSERT_TRUE(copy.parts);
    EXPECT_EQ((*copy.parts)[0]->label, "p");
    ASSERT_TRUE(copy.main);
    // The source had no main. Its export holds an empty table there, and parsing that creates a
    // Part with size 7, so a clone may have a record where the source has null.
    EXPECT_EQ(copy.main->size, 7);
    ASSERT_TRUE(copy.prices);
    EXPECT_TRUE(copy.prices->empty());
}

// The comparison is strict: against a cached time of 10, only 11 is newer, while 10 and 9 are not.
// With nothing to compare against, either null or an object that is not a document, the incoming
// one counts as newer.
TEST(ServerObjectTest, IsNewerComparesUpdateTimes) {
    Sample cached;
    cached.updatedOn = 10;
    Sample incoming;
    incoming.updatedOn = 10;
    EXPECT_FALSE(incoming.IsNewer(&cached));
    incoming.updatedOn = 11;
    EXPECT_TRUE(incoming.IsNewer(&cached));
    incoming.updatedOn = 9;
    EXPECT_FALSE(incoming.IsNewer(&cached));
    EXPECT_TRUE(incoming.IsNewer(nullptr));
    Part notADocument;
    EXPECT_TRUE(incoming.IsNewer(&notADocument));
}

TEST(ServerObjectTest, InitialiseMakesATemporaryDocumentOfItsRegisteredType) {
    // Registered again so that the test also passes when run alone. If another test has already
    // registered the name, the repeat has no effect.
    ServerObjectFactory::RegisterType<Sample>("test_sample");
    Sample temp;
    temp.Initialise("local");
    EXPECT_TRUE(temp.isTempObject);
    EXPECT_EQ(temp.GetObjectID(), "local");
    EXPECT_EQ(temp.objectType, "test_sample");
}

} // namespace
