/*
 * Turns a std::exception into a ReportedError of its dynamic type's demangled, namespace-free name
 * and its what() text; qualifiedTypeName demangles and unqualifiedTypeName strips the namespace.
 */
#include "Utils/CrashReporting/ReportedError.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

ReportedError ReportedError::from(const std::exception& error)
{
    return { unqualifiedTypeName(typeid(error)), QString::fromUtf8(error.what()) };
}

QString ReportedError::qualifiedTypeName(const std::type_info& type)
{
    int status = 0;
    // The demangled buffer is malloc'd and freed by the unique_ptr; when demangling fails, the
    // status is nonzero and the raw mangled name is used.
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return QString::fromUtf8(status == 0 && name ? name.get() : type.name());
}

QString ReportedError::unqualifiedTypeName(const std::type_info& type)
{
    const QString name = qualifiedTypeName(type);
    // Cut at the last "::" outside template arguments, so that "ns::Box<ns::Item>"
    // gives "Box<ns::Item>".
    int depth = 0;
    qsizetype cut = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        // Parentheses count like angle brackets, so colons inside function-type arguments do not
        // move the cut.
        if (c == u'<' || c == u'(')
            ++depth;
        else if (c == u'>' || c == u')')
            --depth;
        else if (depth == 0 && c == u':' && i + 1 < name.size() && name.at(i + 1) == u':')
            cut = i + 2;
    }
    return name.mid(cut);
}
