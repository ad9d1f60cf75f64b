#pragma once

#include <QUuid>

// A request for the export sheet: each request has an identity of its own, so a request
// made while a sheet is shown is a new one.
struct ExportOutputTarget {
    // Kept though nothing reads it: it only makes each request unequal to every other.
    QUuid id = QUuid::createUuid();
    bool operator==(const ExportOutputTarget&) const = default;
};
