/*
 * Reads the data files compiled into the program's Qt resources, all found under one resource
 * root. It can return a named file as raw bytes, list the dictionary .tsv files in sorted order,
 * or parse one dictionary file into texts. readDictionary takes a path as returned by
 * dictionaryResources. Every failure throws std::runtime_error, and malformed dictionary lines
 * also name the resource and line, so callers get either complete data or an exception.
 */
#include "tools/datafile/SupplyFiles.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

namespace orvex::tools {

namespace {

// The ":/" prefix makes every path resolve inside the compiled-in Qt resources rather than on
// disk.
const QString kRoot = QStringLiteral(":/orvex-data/");

std::runtime_error malformed(const QString& resource, int line, const QString& why) {
    return std::runtime_error(
        QStringLiteral("%1, line %2: %3").arg(resource).arg(line).arg(why).toStdString());
}

} // namespace

QByteArray supplyFile(const QString& name) {
    QFile file(kRoot + name);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("The builder lacks its supplied file " + name.toStdString());
    return file.readAll();
}

QStringList dictionaryResources() {
    QStringList result;
    const QDir dir(kRoot + QStringLiteral("dictionary"));
    // QDir::Name gives a stable alphabetical order; subfolders and files not ending in .tsv are
    // skipped.
    for (const QString& name : dir.entryList({QStringLiteral("*.tsv")}, QDir::Files, QDir::Name))
        result << dir.filePath(name);
    if (result.isEmpty())
        throw std::runtime_error("The builder lacks its dictionary files");
    return result;
}

QStringList readDictionary(const QString& resource, const QStringList& columns) {
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Cannot read " + resource.toStdString());
    // Both lists are sized to `columns`, so a file's position indexes them directly; `seen`
    // records which positions were filled.
    QStringList values(columns.size());
    QList<bool> seen(columns.size(), false);
    int lineNumber = 0;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        // Counted before the skip below, so blank and comment lines still advance the number and
        // messages match the line in the file.
        ++lineNumber;
        const QString line = QString::fromUtf8(raw);
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList parts = line.split(u'\t');
        // Exactly three tab-separated fields are needed, so a text that itself contains a tab is
        // rejected.
        if (parts.size() != 3)
            throw malformed(resource, lineNumber, QStringLiteral("expected position, column and text"));
        bool ok = false;
        const int position = parts[0].toInt(&ok);
        // Position and name must agree: "2<TAB>name<TAB>Hello" passes only if columns[2] is
        // "name"; a non-number, a negative number or one past the end fails too.
        if (!ok || position < 0 || position >= columns.size() || columns[position] != parts[1])
            throw malformed(resource, lineNumber,
                            QStringLiteral("no column %1 at position %2").arg(parts[1], parts[0]));
        if (seen[position])
            throw malformed(resource, lineNumber, QStringLiteral("position %1 given twice").arg(position));
        seen[position] = true;
        values[position] = parts[2];
    }
    // The first column never given is reported by name; with an empty `columns` nothing can be
    // missing and an empty list is returned.
    const qsizetype missing = seen.indexOf(false);
    if (missing >= 0)
        throw std::runtime_error(resource.toStdString() + " lacks the text of " +
                                 columns[missing].toStdString());
    return values;
}

} // namespace orvex::tools
