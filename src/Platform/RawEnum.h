#pragma once

#include "Platform/Json.h"

#include <QString>

#include <array>
#include <optional>
#include <utility>

// Enumerations whose JSON form is a raw text. Each enumeration specialises RawEnumTable
// with its cases in declaration order; raw values, look-up, `allCases` and JSON coding
// come from that one table.
template <typename E>
struct RawEnumTable;

template <typename E>
constexpr const auto& allCasesTable()
{
    return RawEnumTable<E>::cases;
}

template <typename E>
QString rawValue(E value)
{
    for (const auto& [e, raw] : RawEnumTable<E>::cases)
        if (e == value)
            return QString::fromUtf8(raw);
    return {};
}

// Exact, case-sensitive match of a raw value, else none.
template <typename E>
std::optional<E> fromRaw(const QString& raw)
{
    for (const auto& [e, text] : RawEnumTable<E>::cases)
        if (raw == QLatin1String(text))
            return e;
    return std::nullopt;
}

template <typename E>
auto allCases()
{
    std::array<E, RawEnumTable<E>::cases.size()> out{};
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = RawEnumTable<E>::cases[i].first;
    return out;
}

namespace Json {

template <typename E>
    requires requires { RawEnumTable<E>::cases; }
QJsonValue encode(E value)
{
    return rawValue(value);
}

} // namespace Json
