/*
 * Drives SentryDSN::parse over a table of DSN strings. For each accepted one it checks the
 * envelope address, the public key and the kept raw text; for each refused one it checks that no
 * value comes back. The accepted rows show that scheme and host come out lowercase, a missing
 * scheme means https, a path prefix stays before "api", and query, fragment, secret and
 * surrounding whitespace are dropped.
 */
#include "Utils/CrashReporting/SentryDSN.h"

#include <gtest/gtest.h>

namespace {

struct DsnCase {
    const char* dsn;
    const char* envelopeURL; // nullptr: refused
    const char* key;
};

TEST(SentryDSN, ParsesByThePublishedRules)
{
    // Refused rows lack a key, a host or a project id, use a scheme other than http or https,
    // carry an encoded line break in the key, or are not a URL at all.
    const DsnCase cases[] = {
        { "https://K@H/42", "https://h/api/42/envelope/", "K" },
        { "https://K@H/42/", "https://h/api/42/envelope/", "K" },
        { "https://K@H:9000/42", "https://h:9000/api/42/envelope/", "K" },
        { "https://K@H/prefix/42", "https://h/prefix/api/42/envelope/", "K" },
        { "https://K@H/a/b/42?x=1#frag", "https://h/a/b/api/42/envelope/", "K" },
        { "https://K:secret@H/42", "https://h/api/42/envelope/", "K" },
        { "http://testkey@127.0.0.1:8123/42", "http://127.0.0.1:8123/api/42/envelope/", "testkey" },
        { "HTTPS://K@H/42", "https://h/api/42/envelope/", "K" },
        { "//K@H/42", "https://h/api/42/envelope/", "K" },
        { "https://K@[::1]:9000/7", "https://[::1]:9000/api/7/envelope/", "K" },
        { "  https://K@H/42\n", "https://h/api/42/envelope/", "K" },
        { "https://h/42", nullptr, nullptr },
        { "https://@H/42", nullptr, nullptr },
        { "https://K@/42", nullptr, nullptr },
        { "https://K@H", nullptr, nullptr },
        { "https://K@H/", nullptr, nullptr },
        { "ftp://K@H/42", nullptr, nullptr },
        { "file://K@H/42", nullptr, nullptr },
        { "https://K%0D%0AX-Evil:%201@H/42", nullptr, nullptr },
        { "not a dsn", nullptr, nullptr },
        { "", nullptr, nullptr },
    };
    for (const DsnCase& c : cases) {
        const auto dsn = SentryDSN::parse(QString::fromUtf8(c.dsn));
        if (!c.envelopeURL) {
            EXPECT_FALSE(dsn.has_value()) << c.dsn;
            continue;
        }
        // ASSERT rather than EXPECT, since the checks below dereference the optional; it ends the
        // whole loop at the first row that should have parsed but did not.
        ASSERT_TRUE(dsn.has_value()) << c.dsn;
        EXPECT_EQ(dsn->envelopeURL.toString().toStdString(), c.envelopeURL) << c.dsn;
        EXPECT_EQ(dsn->publicKey.toStdString(), c.key) << c.dsn;
        // The raw text is the trimmed input, so the row with leading spaces and a trailing newline
        // compares against its stripped form.
        EXPECT_EQ(dsn->rawDSN, QString::fromUtf8(c.dsn).trimmed()) << c.dsn;
    }
}

} // namespace
