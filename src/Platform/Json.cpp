/*
 * Reads JSON strictly and reports failures by key path. Reader pairs a value with the path that
 * reached it, and every accessor checks the JSON type and throws Error naming that path. The at,
 * optional and elements methods build child readers whose paths extend it. parse is the entry
 * point and demands a top-level object; the writing helpers refuse non-finite numbers and spell
 * UUIDs upper case.
 */
#include "Platform/Json.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>
#include <limits>

namespace Json {

namespace {

// Wording for messages; Undefined, a key that is absent, reads as "nothing".
QString typeName(const QJsonValue& v)
{
    switch (v.type()) {
    case QJsonValue::Null: return QStringLiteral("null");
    case QJsonValue::Bool: return QStringLiteral("a boolean");
    case QJsonValue::Double: return QStringLiteral("a number");
    case QJsonValue::String: return QStringLiteral("a string");
    case QJsonValue::Array: return QStringLiteral("an array");
    case QJsonValue::Object: return QStringLiteral("an object");
    case QJsonValue::Undefined: break;
    }
    return QStringLiteral("nothing");
}

QString displayPath(const QString& path)
{
    // An empty path is the top level, so its errors name "the document".
    return path.isEmpty() ? QStringLiteral("the document") : path;
}

} // namespace

// what() reads "path: problem", e.g. "markers[2].score: expected a number, found a string", while
// path and problem stay separate for callers.
Error::Error(const QString& path, const QString& problem)
    : std::runtime_error(QStringLiteral("%1: %2").arg(displayPath(path), problem).toStdString())
    , m_path(path)
    , m_problem(problem)
{
}

Reader::Reader(QJsonValue value, QString path)
    : m_value(std::move(value))
    , m_path(std::move(path))
{
}

Reader Reader::parse(const QByteArray& bytes)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        throw Error({}, QStringLiteral("not valid JSON (%1 at offset %2)").arg(error.errorString()).arg(error.offset));
    if (!doc.isObject())
        throw Error({}, QStringLiteral("expected an object at the top level"));
    return Reader(doc.object());
}

void Reader::fail(const QString& problem) const
{
    throw Error(m_path, problem);
}

QString Reader::childPath(const QString& key) const
{
    // No leading dot at the top: "markers", then "markers.score".
    return m_path.isEmpty() ? key : m_path + QLatin1Char('.') + key;
}

QJsonObject Reader::object() const
{
    if (!m_value.isObject())
        fail(QStringLiteral("expected an object, found %1").arg(typeName(m_value)));
    return m_value.toObject();
}

bool Reader::has(const QString& key) const
{
    const QJsonValue v = object().value(key);
    // Null counts as absent here, the same rule at and optional follow.
    return !v.isUndefined() && !v.isNull();
}

Reader Reader::at(const QString& key) const
{
    const QJsonValue v = object().value(key);
    if (v.isUndefined() || v.isNull())
        throw Error(childPath(key), QStringLiteral("required value is missing"));
    return Reader(v, childPath(key));
}

std::optional<Reader> Reader::optional(const QString& key) const
{
    const QJsonValue v = object().value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    return Reader(v, childPath(key));
}

QString Reader::toString() const
{
    if (!m_value.isString())
        fail(QStringLiteral("expected a string, found %1").arg(typeName(m_value)));
    return m_value.toString();
}

double Reader::toDouble() const
{
    if (!m_value.isDouble())
        fail(QStringLiteral("expected a number, found %1").arg(typeName(m_value)));
    return m_value.toDouble();
}

qint64 Reader::toInteger() const
{
    const double d = toDouble();
    // Rejects 1.5, NaN and infinities before any integer conversion.
    if (!std::isfinite(d) || d != std::trunc(d))
        fail(QStringLiteral("expected a whole number, found %1").arg(d));
    // The parser keeps a whole number that fits 64 bits as that integer; its nearest double
    // would be off above 2^53 and out of range at 2^63 - 1. Anything else gives the default.
    const qint64 value = m_value.toInteger(0);
    // Two different defaults tell a kept integer from the fallback: 1e19 passes the whole-number
    // test but yields 0 then 1, so it fails as out of range.
    if (value != m_value.toInteger(1))
        fail(QStringLiteral("number %1 is out of range").arg(d));
    return value;
}

bool Reader::toBool() const
{
    if (!m_value.isBool())
        fail(QStringLiteral("expected a boolean, found %1").arg(typeName(m_value)));
    return m_value.toBool();
}

QUuid Reader::toUuid() const
{
    const QString text = toString();
    // Exactly the 36-character RFC 4122 form; QUuid alone would also take braces.
    const QUuid id = text.size() == 36 ? QUuid::fromString(text) : QUuid();
    // A null result means fromString failed, unless the text is itself the nil UUID spelled out.
    if (id.isNull() && text != QStringLiteral("00000000-0000-0000-0000-000000000000"))
        fail(QStringLiteral("\"%1\" is not a UUID").arg(text));
    return id;
}

std::vector<Reader> Reader::elements() const
{
    if (!m_value.isArray())
        fail(QStringLiteral("expected an array, found %1").arg(typeName(m_value)));
    const QJsonArray array = m_value.toArray();
    std::vector<Reader> out;
    out.reserve(size_t(array.size()));
    for (qsizetype i = 0; i < array.size(); ++i)
        out.emplace_back(array.at(i), QStringLiteral("%1[%2]").arg(m_path).arg(i));
    return out;
}

QJsonValue number(double value, const QString& path)
{
    // JSON has no text for NaN or infinities, so they are refused naming the field being written.
    if (!std::isfinite(value))
        throw Error(path, QStringLiteral("a number that is not finite cannot be written"));
    return QJsonValue(value);
}

QString uuidText(const QUuid& id)
{
    // Upper case so every document spells a UUID one way.
    return id.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace Json
