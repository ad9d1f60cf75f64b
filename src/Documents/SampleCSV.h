#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The sample CSV offered for download and shown in the help sheet, in the column layout
// of the CSV marker import.
namespace SampleCSV {

// The header, naming every column up to the third set's.
QString header();
// The five marker lines, in time order.
QStringList rows();
// The file: the header and the rows joined by line feeds, with no final one (252 bytes).
QByteArray fileContents();

} // namespace SampleCSV
