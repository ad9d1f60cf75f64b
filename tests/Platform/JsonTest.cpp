#include "Platform/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct FailingRead {
    const char* name;
    const char* document;
    std::function<void(const Json::Reader&)> read;
    // The path that path() must return, such as a.b for b missing inside a, or xs[1] for the
    // array's second element.
    const char* expectedPath;
};

TEST(Json, FailuresNameTheKeyPath)
{
    // A fraction, 1e19 and 2^63 (one past qint64's maximum) all fail toInteger, and a braced UUID
    // fails just as a malformed one does.
    const std::vector<FailingRead> cases = {
        {"missing key", R"({"a":{}})", [](const Json::Reader& r) { r.at("a").at("b"); }, "a.b"},
        {"null required", R"({"a":null})", [](const Json::Reader& r) { r.at("a"); }, "a"},
        {"string for number", R"({"n":"1"})", [](const Json::Reader& r) { r.at("n").toDouble(); }, "n"},
        {"fraction for integer", R"({"n":6.5})", [](const Json::Reader& r) { r.at("n").toInteger(); }, "n"},
        {"integer out of range", R"({"n":1e19})", [](const Json::Reader& r) { r.at("n").toInteger(); }, "n"},
        {"integer at 2^63", R"({"n":9223372036854775808})",
         [](const Json::Reader& r) { r.at("n").toInteger(); }, "n"},
        {"number for bool", R"({"b":1})", [](const Json::Reader& r) { r.at("b").toBool(); }, "b"},
        {"object for array", R"({"xs":{}})", [](const Json::Reader& r) { r.at("xs").elements(); }, "xs"},
        {"array element", R"({"xs":[1,"x"]})",
         [](const Json::Reader& r) { r.at("xs").map<qint64>([](const Json::Reader& e) { return e.toInteger(); }); },
         "xs[1]"},
        {"braced uuid", R"({"id":"{00000000-0000-0000-0000-000000000001}"})",
         [](const Json::Reader& r) { r.at("id").toUuid(); }, "id"},
        {"garbage uuid", R"({"id":"not-a-uuid"})", [](const Json::Reader& r) { r.at("id").toUuid(); }, "id"},
    };
    for (const auto& c : cases) {
        // Parsing stays outside the try, so a document that fails to parse fails the test instead
        // of passing as the expected error.
        const Json::Reader doc = Json::Reader::parse(c.document);
        try {
            c.read(doc);
            // Reached only when read returned without throwing.
            ADD_FAILURE() << c.name << ": read did not fail";
        } catch (const Json::Error& e) {
            EXPECT_EQ(e.path().toStdString(), c.expectedPath) << c.name;
            EXPECT_NE(std::string(e.what()).find(c.expectedPath), std::string::npos) << c.name;
        }
    }
}

TEST(Json, ParseRejectsBrokenDocuments)
{
    // Empty text, an unclosed object, a top-level array or number, and a trailing comma each
    // throw.
    for (const char* text : {"", "{", "[1,2]", "42", "{\"a\":1,}"})
        EXPECT_THROW(Json::Reader::parse(text), Json::Error) << text;
}

TEST(Json, OptionalsAndUnknownKeys)
{
    const Json::Reader doc = Json::Reader::parse(R"({"present":3,"nothing":null,"extra":{"x":1}})");
    EXPECT_TRUE(doc.optional("present").has_value());
    EXPECT_FALSE(doc.optional("nothing").has_value());
    EXPECT_FALSE(doc.optional("absent").has_value());
    // A key holding null counts as absent for optional and has, while at on a null throws, as the
    // failing reads above show.
    EXPECT_FALSE(doc.has("nothing"));
    EXPECT_EQ(doc.at("present").toInteger(), 3);
    // -2^53 is the most negative integer a double still holds exactly.
    EXPECT_EQ(Json::Reader::parse(R"({"n":-9007199254740992})").at("n").toInteger(), -9007199254740992LL);
}

// Integers are read as integers, not through a double that is off beyond 2^53.
TEST(Json, IntegersReadExactly)
{
    const struct {
        const char* text;
        qint64 value;
    } cases[] = {
        { "9007199254740993", (qint64(1) << 53) + 1 },
        { "9223372036854775807", std::numeric_limits<qint64>::max() },
        { "-9223372036854775808", std::numeric_limits<qint64>::min() },
        { "1e3", 1000 },
        { "7.0", 7 },
    };
    for (const auto& c : cases) {
        // Each text becomes the value of n, as in {"n":1e3}, so whole values written as 1e3 or 7.0
        // still read as integers.
        const QByteArray text = QByteArray("{\"n\":") + c.text + "}";
        EXPECT_EQ(Json::Reader::parse(text).at("n").toInteger(), c.value) << c.text;
    }
}

TEST(Json, UuidsReadInEitherCaseAndWriteUpperCase)
{
    const Json::Reader doc = Json::Reader::parse(
        R"({"lower":"e621e1f8-c36c-495a-93fc-0c247a3e6e5f","upper":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F"})");
    const QUuid lower = doc.at("lower").toUuid();
    EXPECT_EQ(lower, doc.at("upper").toUuid());
    // uuidText writes upper case whatever case was read.
    EXPECT_EQ(Json::uuidText(lower), QStringLiteral("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"));
}

TEST(Json, NonFiniteNumbersRefuseToEncode)
{
    EXPECT_THROW(Json::number(std::numeric_limits<double>::quiet_NaN(), "t"), Json::Error);
    EXPECT_THROW(Json::number(std::numeric_limits<double>::infinity(), "t"), Json::Error);
    EXPECT_EQ(Json::number(1.5, "t").toDouble(), 1.5);
}

} // namespace
