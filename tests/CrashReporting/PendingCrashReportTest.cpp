/*
 * Unit tests cover four things: the crash-record codec, the signal-time line formatter and its
 * path buffer, the naming of error types, and the rule for which HTTP answers end a record. Each
 * table-driven test runs its cases through one function and tags each failure with the case's
 * input.
 */
#include "Utils/CrashReporting/PendingCrashReport.h"
#include "Platform/Json.h"
#include "Utils/CrashReporting/CrashReporter.h"
#include "Utils/CrashReporting/CrashReporterGlobals.h"
#include "Utils/CrashReporting/ReportedError.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

namespace {

TEST(PendingCrashReport, DecodesBothRecordKindsAndRefusesOthers)
{
    struct Case {
        const char* text;
        bool decodes;
    };
    // A timestamp must be a string, a signal an integer that fits (2^32 and 6.5 are refused), and
    // a callStack an array of strings. Unknown fields such as "extra" and a trailing newline are
    // accepted.
    const Case cases[] = {
        { "{\"timestamp\":\"1797260007\",\"signal\":11}\n", true },
        { R"({"timestamp":"2026-12-14T14:53:29Z","exceptionName":"std::runtime_error","callStack":["a","b"]})", true },
        { R"({"timestamp":"1","signal":6,"extra":{"x":1}})", true },
        { R"({"signal":11})", false },
        { "", false },
        { "{\"timestamp\":\"17972", false },
        { R"({"timestamp":1797260007,"signal":11})", false },
        { R"({"timestamp":"1","signal":"11"})", false },
        { R"({"timestamp":"1","signal":4294967296})", false },
        { R"({"timestamp":"1","signal":6.5})", false },
        { R"({"timestamp":"1","callStack":"a"})", false },
        { R"({"timestamp":"1","callStack":[1]})", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(PendingCrashReport::decode(c.text).has_value(), c.decodes) << c.text;
}

TEST(PendingCrashReport, EncodesOnlyPresentFields)
{
    PendingCrashReport report;
    report.timestamp = "2026-12-14T14:53:29Z";
    report.exceptionName = "int";
    report.callStack = QStringList { "frame 0", "frame 1" };
    const QByteArray bytes = report.encode();
    EXPECT_FALSE(bytes.contains("exceptionReason"));
    EXPECT_FALSE(bytes.contains("signal"));
    // Round trip: decoding the encoded bytes gives back an equal report.
    EXPECT_EQ(PendingCrashReport::decode(bytes), report);
}

TEST(CrashReporterGlobals, SignalRecordLine)
{
    struct Case {
        std::time_t seconds;
        int signal;
        const char* line;
    };
    const Case cases[] = {
        { 0, 11, "{\"timestamp\":\"0\",\"signal\":11}\n" },
        { 1797260007, 6, "{\"timestamp\":\"1797260007\",\"signal\":6}\n" },
        { LLONG_MIN, 4, "{\"timestamp\":\"-9223372036854775808\",\"signal\":4}\n" },
    };
    for (const Case& c : cases) {
        char out[96];
        const std::size_t n = CrashReporterGlobals::formatSignalRecord(out, sizeof out, c.seconds, c.signal);
        EXPECT_EQ(std::string(out, n), c.line);
        ASSERT_TRUE(PendingCrashReport::decode(QByteArray(out, qsizetype(n))).has_value()) << c.line;
    }
    char tiny[16];
    // The line for 1797260007 and signal 11 is 39 bytes, too many for 16; 0 means nothing usable
    // was written.
    EXPECT_EQ(CrashReporterGlobals::formatSignalRecord(tiny, sizeof tiny, 1797260007, 11), 0u);
}

TEST(CrashReporterGlobals, RefusesAPathThatDoesNotFit)
{
    // Reads the stored path through the buffer accessor, copying it into a std::string before the
    // callback returns.
    const auto armed
        = [] { return std::string(CrashReporterGlobals::withCrashFilePathBuffer([](const char* p) { return p; })); };
    EXPECT_TRUE(CrashReporterGlobals::setCrashFilePath("/tmp/x/pending_crash.json"));
    EXPECT_EQ(armed(), "/tmp/x/pending_crash.json");
    // The longest path that still leaves room for ".tmp" and the terminator.
    const QString longest = "/" + QString(int(CrashReporterGlobals::pathCapacity) - 6, 'a');
    EXPECT_TRUE(CrashReporterGlobals::setCrashFilePath(longest));
    EXPECT_FALSE(CrashReporterGlobals::setCrashFilePath(longest + "a"));
    // A refused path also clears the stored one instead of keeping the last path that fit.
    EXPECT_EQ(armed(), "");
    EXPECT_FALSE(CrashReporterGlobals::setCrashFilePath(""));
}

namespace outer {
struct Item { };
template <typename T> class Box : public std::runtime_error {
public:
    Box()
        : std::runtime_error("in a box")
    {
    }
};
} // namespace outer

class CSVParseErrorLike : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

TEST(ReportedError, TypeNameWithoutNamespaces)
{
    EXPECT_EQ(ReportedError::from(CSVParseErrorLike("CSV contained 2 lines")),
        (ReportedError { "CSVParseErrorLike", "CSV contained 2 lines" }));
    EXPECT_EQ(ReportedError::from(std::runtime_error("x")).typeName, "runtime_error");
    EXPECT_EQ(ReportedError::from(Json::Error("a.b", "bad")).typeName, "Error");
    // The outer type loses its namespaces but the template argument keeps its own, with the
    // anonymous namespace spelled as the demangler prints it.
    EXPECT_EQ(ReportedError::from(outer::Box<outer::Item>()).typeName, "Box<(anonymous namespace)::outer::Item>");
    // qualifiedTypeName keeps the namespace that from() strips.
    EXPECT_EQ(ReportedError::qualifiedTypeName(typeid(std::runtime_error)), "std::runtime_error");
}

TEST(CrashReporter, OnlyFinalAnswersEndARecord)
{
    struct Case {
        std::optional<long> status;
        bool final;
    };
    // Success codes and 400, 403 and 413 end a record. Timeouts, 429, server errors, redirects and
    // no answer at all leave it for a later start.
    const Case cases[] = { { 200, true }, { 202, true }, { 400, true }, { 403, true }, { 413, true }, { 408, false },
        { 429, false }, { 500, false }, { 503, false }, { 301, false }, { std::nullopt, false } };
    for (const Case& c : cases)
        EXPECT_EQ(CrashReporter::isFinalAnswer(c.status), c.final) << c.status.value_or(-1);
}

} // namespace
