/*
 * Turns an XML document into an owned tree of elements and answers lookups on it. ParseXml pulls
 * tokens from the stream reader and links each new node to its parent, keeping the attributes and
 * namespace declarations but no text content. Lookups then work on that tree: resolvePrefix climbs
 * the parent links, while elements and first look only at direct children. The pointers they
 * return stay owned by the tree, so the root must outlive them.
 */
#include "tools/wsdl2unit/XmlTree.h"

#include <stdexcept>

QString XmlNode::resolvePrefix(const QString& prefix) const
{
    // The innermost declaration wins, because the climb starts at this element and stops at the
    // first match. An unbound prefix gives an empty string.
    for (const XmlNode* n = this; n; n = n->parent)
        for (const QXmlStreamNamespaceDeclaration& d : n->declarations)
            if (d.prefix() == prefix)
                return d.namespaceUri().toString();
    return {};
}

std::pair<QString, QString> XmlNode::qname(const QString& local) const
{
    const QString value = attr(local);
    const qsizetype colon = value.indexOf(QLatin1Char(':'));
    // Without a colon the default namespace in scope applies. "xs:string" has its colon at 2,
    // giving prefix "xs" and local name "string".
    if (colon < 0)
        return {resolvePrefix(QString()), value};
    return {resolvePrefix(value.left(colon)), value.mid(colon + 1)};
}

QList<const XmlNode*> XmlNode::elements(const QString& local) const
{
    QList<const XmlNode*> found;
    for (const auto& c : children)
        if (local.isEmpty() || c->name == local)
            found.append(c.get());
    return found;
}

const XmlNode* XmlNode::first(const QString& local) const
{
    for (const auto& c : children)
        if (c->name == local)
            return c.get();
    return nullptr;
}

std::unique_ptr<XmlNode> ParseXml(const QByteArray& data, QString* encoding)
{
    QXmlStreamReader r(data);
    std::unique_ptr<XmlNode> root;
    XmlNode* current = nullptr;
    while (!r.atEnd()) {
        const auto token = r.readNext();
        if (token == QXmlStreamReader::StartDocument && encoding)
            *encoding = r.documentEncoding().toString();
        if (token == QXmlStreamReader::StartElement) {
            auto node = std::make_unique<XmlNode>();
            node->ns = r.namespaceUri().toString();
            node->name = r.name().toString();
            node->attributes = r.attributes();
            node->declarations = r.namespaceDeclarations();
            node->parent = current;
            // Taken before the move, which leaves node null.
            XmlNode* raw = node.get();
            if (current)
                current->children.push_back(std::move(node));
            else
                root = std::move(node);
            current = raw;
        } else if (token == QXmlStreamReader::EndElement) {
            current = const_cast<XmlNode*>(current->parent);
        }
    }
    // The loop also ends on a parse error, so a partial tree is rejected here.
    if (r.hasError())
        throw std::runtime_error(QStringLiteral("malformed WSDL at line %1: %2")
                                     .arg(r.lineNumber())
                                     .arg(r.errorString())
                                     .toStdString());
    if (!root)
        throw std::runtime_error("empty WSDL document");
    return root;
}
