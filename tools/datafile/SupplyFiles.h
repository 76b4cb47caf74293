#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace orvex::tools {

// The files of data/, built into the builder: the schema, the supplied rows and one dictionary file
// per language. Throws std::runtime_error when one is missing or malformed.
QByteArray supplyFile(const QString& name);
QStringList dictionaryResources();

// The values of one dictionary row in column order, from a file of "position<TAB>column<TAB>text"
// lines (lines starting with '#' are comments). Every column of `columns` must appear once, under its
// own position and name.
QStringList readDictionary(const QString& resource, const QStringList& columns);

} // namespace orvex::tools
