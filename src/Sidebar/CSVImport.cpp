#include "Sidebar/CSVImport.h"

#include "Models/CSVParser.h"
#include "Platform/Threads.h"

#include <QFile>
#include <QFutureWatcher>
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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(file.errorString());
    // One byte more than allowed tells a file that is too large, also where no size is
    // known in advance (a pipe, a device).
    const QByteArray bytes = file.read(kMaxFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        return failure(file.errorString());
    if (bytes.size() > kMaxFileSize)
        return failure(QStringLiteral("The file is larger than 16 MiB."));

    // A strict decoder: an invalid byte sequence fails the read instead of turning into
    // replacement characters.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return failure(QStringLiteral("The file is not valid UTF-8 text."));
    return { CSVParser::parseMarkers(text), std::nullopt };
}

void CSVImport::start(const QString& path)
{
    const quint64 generation = ++m_generation;
    m_running = true;
    // A watcher rather than a continuation: it goes with this object, and a read that
    // finishes after that is dropped without touching it.
    auto* watcher = new QFutureWatcher<Result>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        if (generation != m_generation)
            return;
        m_running = false;
        const Result result = watcher->result();
        emit finished(result);
    });
    watcher->setFuture(Threads::run([path] { return read(path); }));
}
