/*
 * Builds the sample marker CSV from a fixed header and five fixed rows.
 */
#include "Documents/SampleCSV.h"

namespace SampleCSV {

QString header()
{
    return QStringLiteral("startTime,label,servingTeam,game_team1,game_team2,set1_t1,set1_t2,set2_t1,set2_t2,"
                          "set3_t1,set3_t2");
}

QStringList rows()
{
    // Each row gives one value for each of the header's eleven columns, with start times rising
    // from 0 to 60.
    return {
        QStringLiteral("0,Start,1,0,0,0,0,0,0,0,0"),
        QStringLiteral("15,Game Halvecki,1,0,0,1,0,0,0,0,0"),
        QStringLiteral("30,Break,2,0,0,2,1,0,0,0,0"),
        QStringLiteral("45,Second set,1,15,0,6,3,0,0,0,0"),
        QStringLiteral("60,Match point,1,40,0,6,3,5,4,0,0"),
    };
}

QByteArray fileContents()
{
    // The header comes first. Lines are joined by '\n' with none after the last, then encoded as
    // UTF-8.
    return (QStringList { header() } + rows()).join(QLatin1Char('\n')).toUtf8();
}

} // namespace SampleCSV
