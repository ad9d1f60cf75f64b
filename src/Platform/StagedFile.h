#pragma once

#include <QString>

// A new file that appears under its name only once it is complete. It is written under a
// temporary name in the same folder (".tallyvantage-" and random letters, whatever the
// final name), and publish() then moves it to the final name without ever replacing a
// file: when that name is taken at that moment, "_2", "_3", ... is added before the
// extension. Unless published, the temporary file is removed when this is destroyed.
//
// Failures throw std::system_error whose text names the file and the cause.
class StagedFile {
public:
    // Creates the temporary file. Fails when the folder cannot take a new file or when the
    // name the file would be published under now (the final name, or its first free
    // "_n" variant) is longer than the folder's file system allows.
    explicit StagedFile(const QString& finalPath);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    const QString& temporaryPath() const { return m_temporary; }

    // Moves the written file to the first free name and returns it.
    QString publish();

    // The n-th candidate name of `finalPath`: itself for 1, "folder/base_n.ext" after.
    static QString candidate(const QString& finalPath, int n);

    // The name a file for `finalPath` would be published under if it were published now:
    // the first candidate nothing has (not even a dangling link). Reads the folder.
    static QString publishedName(const QString& finalPath);

private:
    QString m_final;
    QString m_temporary;
    bool m_published = false;
};
