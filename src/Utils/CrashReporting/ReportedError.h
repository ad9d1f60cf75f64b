#pragma once

#include <QString>

#include <exception>
#include <typeinfo>

// An error as the crash reporter sends it: the name of its type and its description.
// Callers usually pass their exception straight to CrashReporter::captureError, which
// uses `from`: a CSVParseError arrives as type "CSVParseError" with its what() text.
// Build one by hand for an error that is not an exception.
struct ReportedError {
    QString typeName;
    QString message;

    // The exception's dynamic type without namespaces ("Json::Error" gives "Error") and
    // its what() text read as UTF-8.
    static ReportedError from(const std::exception& error);

    // The demangled name of a type, namespaces kept ("std::runtime_error").
    static QString qualifiedTypeName(const std::type_info& type);
    // The same without the namespaces and enclosing classes of the outermost name.
    static QString unqualifiedTypeName(const std::type_info& type);

    bool operator==(const ReportedError&) const = default;
};
