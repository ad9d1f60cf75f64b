#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

// Strict JSON coding shared by every reader and writer of the system's documents.
//
// Reading: an optional key that is absent or null reads as none; a required key that is
// missing or null, a value of the wrong JSON type, a number that is not whole where an
// integer is expected, or a text that is not exactly a raw value fails with an error that
// names the key path ("markers[2].score.type"). Unknown keys are ignored.
// Writing: non-finite numbers refuse to encode; UUIDs are written upper case.
namespace Json {

class Error : public std::runtime_error {
public:
    Error(const QString& path, const QString& problem);
    const QString& path() const { return m_path; }
    const QString& problem() const { return m_problem; }

private:
    QString m_path;
    QString m_problem;
};

// A value inside a document together with the key path that led to it.
class Reader {
public:
    explicit Reader(QJsonValue value, QString path = {});

    // Parses a whole document; its top level must be an object.
    static Reader parse(const QByteArray& bytes);

    const QString& path() const { return m_path; }
    const QJsonValue& value() const { return m_value; }

    // Object access. `at` requires the key to hold a non-null value.
    Reader at(const QString& key) const;
    std::optional<Reader> optional(const QString& key) const;
    bool has(const QString& key) const;

    // Conversions of this value; each fails with the path when the type is wrong.
    QString toString() const;
    double toDouble() const;
    qint64 toInteger() const;
    bool toBool() const;
    QUuid toUuid() const;
    std::vector<Reader> elements() const;

    // An enumeration's raw value; `fromRaw` maps a text to the case, or none.
    template <typename E>
    E toEnum(std::optional<E> (*fromRaw)(const QString&)) const
    {
        const QString raw = toString();
        if (auto e = fromRaw(raw))
            return *e;
        fail(QStringLiteral("unknown value \"%1\"").arg(raw));
    }

    // A value of a type that has a `Json::decode<T>` specialisation.
    template <typename T>
    T as() const;

    // Elements of an array read one by one.
    template <typename T, typename F>
    std::vector<T> map(F&& read) const
    {
        std::vector<T> out;
        for (const Reader& e : elements())
            out.push_back(read(e));
        return out;
    }

    [[noreturn]] void fail(const QString& problem) const;

private:
    QJsonObject object() const;
    QString childPath(const QString& key) const;

    QJsonValue m_value;
    QString m_path;
};

// Reading and writing of the system's value types; specialised next to each type.
template <typename T>
T decode(const Reader& reader);

template <typename T>
T Reader::as() const
{
    return decode<T>(*this);
}

// A JSON number for a finite double; throws for NaN and infinities.
QJsonValue number(double value, const QString& path);
// RFC 4122 text, upper case, 36 characters, no braces.
QString uuidText(const QUuid& id);
// Sets `key` only when `value` holds one, so absent optionals stay absent.
template <typename T, typename F>
void putOptional(QJsonObject& object, const QString& key, const std::optional<T>& value, F&& encode)
{
    if (value)
        object.insert(key, encode(*value));
}

} // namespace Json
