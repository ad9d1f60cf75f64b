#pragma once

#include "Models/Types.h"

#include <QString>
#include <QUrl>

#include <optional>

// What the match configuration screen holds while the user types: nothing of it reaches
// the state before Continue. Plain values and the rules that turn them into a MatchConfig.
struct MatchConfigForm {
    MatchFormat format = MatchFormat::singles;
    qint64 numberOfSets = 3;
    QString p1Name;
    QString p1Partner;
    QString p2Name;
    QString p2Partner;
    QString p1Flag1;
    QString p1Flag2;
    QString p2Flag1;
    QString p2Flag2;
    std::optional<QUrl> logoURL;

    bool operator==(const MatchConfigForm&) const = default;

    // Without leading and trailing space separators (Unicode Zs) and tabs; line breaks
    // and everything inside stay.
    static QString trimmed(const QString& text);
    // A flag code as stored: trimmed, upper-cased by the full Unicode mapping whatever
    // the locale ("straße" becomes "STRASSE"), none when nothing is left. Not checked
    // further: any length, any characters.
    static std::optional<QString> flagCode(const QString& text);
    // A set-count segment's text, the same in every language: "1 Set", "3 Sets".
    static QString setCountLabel(qint64 count);

    // Both first players named (after trimming), and in doubles both partners too.
    bool isValid() const;
    // The configuration Continue stores: names trimmed, flags as flagCode, partners and
    // their flags only in doubles.
    MatchConfig makeConfig(SportID sport) const;
    // The form a new visit of the step starts from: the stored configuration (of whatever
    // sport), else empty; a set count the sport does not offer becomes its default, and a
    // sport without doubles is played in singles.
    static MatchConfigForm load(const std::optional<MatchConfig>& stored, SportID sport);
};
