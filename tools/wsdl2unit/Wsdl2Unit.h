#pragma once

#include <QMap>
#include <QString>

// Writes a web-service unit (header and source) from a WSDL document: its interfaces with their
// methods, and its data types under the naming rules of the units: a type with an element of the
// same name becomes a type class X2 and an element class X; same-named types of later namespaces
// are numbered on; ArrayOf types become dynamic arrays with their item names; a data set (schema
// reference followed by any content) keeps the schema in both of its classes. Classes are
// declared and registered by name with bases first; names that are not C++ identifiers are mapped
// to unique ones and the XML names kept in the registrations.
struct UnitOptions
{
    QString unitName;             // as the interfaces record it
    QString cppNamespace;         // defaults to the unit name
    QMap<QString, QString> guids; // interface name -> {GUID}; others get a name-based GUID
    QString description;          // first comment line of the header
    QString documentDir;          // the WSDL document's folder: schemas it imports are read
                                  // from files there or below
};

struct GeneratedUnit
{
    QString header;
    QString source;
};

// Raises std::runtime_error when the document cannot be read or describes something the units
// cannot hold.
GeneratedUnit GenerateUnit(const QByteArray& wsdl, const UnitOptions& options);
