#pragma once

#include <QList>
#include <QString>
#include <QXmlStreamReader>
#include <memory>
#include <vector>

// A WSDL document as a tree of elements, with the namespace declarations in scope of each, so
// that qualified names in attribute values (type="tns:Foo") resolve.
struct XmlNode
{
    QString ns;
    QString name;
    QXmlStreamAttributes attributes;
    QXmlStreamNamespaceDeclarations declarations;
    const XmlNode* parent = nullptr;
    std::vector<std::unique_ptr<XmlNode>> children;

    QString attr(const QString& local) const { return attributes.value(local).toString(); }
    bool has(const QString& local) const { return attributes.hasAttribute(local); }
    QString resolvePrefix(const QString& prefix) const;
    // A qualified name of an attribute value: {namespace, local name}.
    std::pair<QString, QString> qname(const QString& local) const;
    QList<const XmlNode*> elements(const QString& local) const;
    const XmlNode* first(const QString& local) const;
};

// Raises std::runtime_error on malformed XML.
std::unique_ptr<XmlNode> ParseXml(const QByteArray& data, QString* encoding);
