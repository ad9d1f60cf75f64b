#include "Sidebar/CSVImport.h"

#include "Models/CSVParser.h"
#include "Models/CSVSetCountError.h"
#include "Platform/Threads.h"
#include "Platform/UserFile.h"

#include <QStringDecoder>

namespace {

CSVImport::Result failure(const QString& description)
{
    return { {}, description };
}

} // namespace

CSVImport::CSVImport(QObject* parent)
    : QObject(parent)
{
}

CSVImport::Result CSVImport::read(const QString& path)
{
    QString error;
    const std::optional<QByteArray> bytes = UserFile::read(path, kMaxFileSize, &error);
    if (!bytes)
        return failure(error);

    // A strict decoder: an invalid byte sequence fails the read instead of turning into
    // replacement characters.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(*bytes);
    if (decoder.hasError())
        return failure(QStringLiteral("The file is not valid UTF-8 text."));
    try {
        return { CSVParser::parseMarkers(text), std::nullopt };
    } catch (const CSVSetCountError& e) {
        return failure(QString::fromStdString(e.what()));
    }
}

void CSVImport::start(const QString& path)
{
    const quint64 generation = ++m_generation;
    m_running = true;
    // A read that finishes after this object is gone is dropped without touching it.
    Threads::deliver(Threads::run([path] { return read(path); }), this, [this, generation](const Result& result) {
        if (generation != m_generation)
            return;
        m_running = false;
        emit finished(result);
    });
}
