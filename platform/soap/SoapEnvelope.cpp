/*
 * Turns calls and results of a registered interface into SOAP 1.1 envelopes and back. Both
 * directions reduce a parameter, result or property to a Shape, which tells how its value stands
 * on the wire, and then recurse through objects and arrays. Writing streams elements straight into
 * a byte array. Reading first builds a tree, because references may point forward in the body, and
 * then matches it against the interface and class descriptions. The registries supply namespaces,
 * names and flags; the registered style, document or rpc, decides qualification, type attributes
 * and references.
 */
#include "platform/soap/SoapEnvelope.h"

#include "platform/soap/InvRegistry.h"
#include "platform/soap/RemClassRegistry.h"
#include "platform/soap/TXSDateTime.h"
#include "platform/soap/TXSDecimal.h"

#include <QHash>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <cstring>
#include <functional>
#include <map>

namespace soap {

// ---- values ---------------------------------------------------------------------------------

TSOAPValue TSOAPValue::Scalar(QVariant value)
{
    TSOAPValue v;
    v.m_scalar = std::move(value);
    return v;
}

TSOAPValue TSOAPValue::Object(std::unique_ptr<TRemotable> object)
{
    TSOAPValue v;
    v.m_object = std::move(object);
    return v;
}

TSOAPValue TSOAPValue::Array(std::vector<std::unique_ptr<TRemotable>> objects)
{
    TSOAPValue v;
    v.m_objects = std::move(objects);
    return v;
}

// The pointers are borrowed: the value keeps ownership, so the list is of use only while this
// TSOAPValue lives and still holds the objects.
QList<TRemotable*> TSOAPValue::ArrayValue() const
{
    QList<TRemotable*> items;
    for (const auto& o : m_objects)
        items.append(o.get());
    return items;
}

// The base class is initialised before the members, so the message is put together from both
// strings before they are moved away.
ESOAPFault::ESOAPFault(QString faultCode, QString faultString)
    : ESOAPReadError(QStringLiteral("SOAP fault %1: %2").arg(faultCode, faultString)),
      m_faultCode(std::move(faultCode)), m_faultString(std::move(faultString))
{
}

namespace {

// The reader compares these URIs and not prefixes, so an envelope that binds another prefix to the
// same namespace is read just as well.
const QString SoapEnv = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
const QString SoapEnc = QStringLiteral("http://schemas.xmlsoap.org/soap/encoding/");
const QString Xsi = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
const QString Xsd = QStringLiteral("http://www.w3.org/2001/XMLSchema");

// What a value looks like on the wire: its kind, class or declared type, flags and item name.
struct Shape
{
    TPropKind kind = TPropKind::Text;
    const TRemotableClass* cls = nullptr; // objects; items of object arrays
    const TTypeInfo* info = nullptr;      // enumerations and declared arrays
    TPropKind itemKind = TPropKind::Text; // scalar arrays
    // The io flags: taken from the registry for parameters and results, and from the index for
    // properties.
    int flags = 0;
    QString itemName; // array items
};

// For parameters and results. The item name is passed in because it is registered on the method's
// parameter, while for a property it is found through the class.
Shape shapeOf(const TParamType& type, int flags, const QString& itemName)
{
    Shape s;
    s.kind = type.kind;
    s.info = type.typeInfo;
    s.flags = flags;
    s.itemName = itemName;
    if (type.objectClass)
        s.cls = &type.objectClass();
    // A declared array describes its items itself. An array of Integer has the kind ScalarArray
    // from its TParamType and gets the item kind Integer here.
    if (type.typeInfo && type.typeInfo->TypeKind() == TTypeInfo::Kind::DynArray) {
        s.cls = type.typeInfo->ItemClass();
        s.itemKind = type.typeInfo->ItemKind();
    }
    // An alias travels as the kind it stands for, so the code after this needs no case for
    // aliases.
    if (type.typeInfo && type.typeInfo->TypeKind() == TTypeInfo::Kind::Alias)
        s.kind = type.typeInfo->ItemKind();
    return s;
}

Shape shapeOf(const TRemotableClass& owner, const TPropInfo& p)
{
    Shape s;
    s.kind = p.kind;
    s.info = p.typeInfo;
    s.itemKind = p.itemKind;
    s.flags = p.index;
    if (p.objectClass)
        s.cls = &p.objectClass();
    // Without a registered item name this yields the property's own name, not an empty one;
    // writeScalarOrArray tests for that.
    if (p.IsArray())
        s.itemName = RemClassRegistry().ArrayItemName(owner, p.name);
    return s;
}

// Finds the class by the address of the property description, so p must be the object held in the
// class's own list; for a copy the search fails and the result is cls itself. The declaring class
// matters because inherited properties are qualified with the base class's namespace.
const TRemotableClass* declaringClass(const TRemotableClass& cls, const TPropInfo& p)
{
    for (const TRemotableClass* c = &cls; c; c = c->Parent())
        for (const TPropInfo& own : c->OwnProperties())
            if (&own == &p)
                return c;
    return &cls;
}

// The fallback stands in when the class is not registered. The writer passes the surrounding data
// namespace, the reader the namespace it found, which makes its comparison succeed.
QString namespaceOf(const TRemotableClass& cls, const QString& fallback)
{
    const TRemRegEntry* e = RemClassRegistry().FindClass(cls);
    return e ? e->namespaceURI : fallback;
}

QString xsdName(TPropKind kind)
{
    switch (kind) {
    case TPropKind::Byte:
        return QStringLiteral("unsignedByte");
    case TPropKind::SmallInt:
        return QStringLiteral("short");
    case TPropKind::Integer:
        return QStringLiteral("int");
    case TPropKind::Int64:
        return QStringLiteral("long");
    case TPropKind::Boolean:
        return QStringLiteral("boolean");
    case TPropKind::Double:
        return QStringLiteral("double");
    case TPropKind::Decimal:
        return QStringLiteral("decimal");
    case TPropKind::DateTime:
        return QStringLiteral("dateTime");
    // Texts end here, and so does an enumeration whose type is not registered.
    default:
        return QStringLiteral("string");
    }
}

QString scalarText(TPropKind kind, const QVariant& value, const TTypeInfo* info)
{
    switch (kind) {
    case TPropKind::Boolean:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case TPropKind::Double:
        // Seventeen significant digits let a finite double be read back to the same value; 0.1 is
        // written as 0.10000000000000001.
        return QString::number(value.toDouble(), 'g', 17);
    case TPropKind::Enumeration:
        // The variant holds the ordinal. One outside the list of identifiers gives an empty text,
        // as value does not fail on a bad index.
        if (info)
            return info->Identifiers().value(value.toInt());
        return QString::number(value.toInt());
    case TPropKind::Byte:
    case TPropKind::SmallInt:
    case TPropKind::Integer:
    case TPropKind::Int64:
        // The integer kinds share the widest conversion, which holds the values of each of them.
        return QString::number(value.toLongLong());
    default:
        return value.toString();
    }
}

// ---- writer ---------------------------------------------------------------------------------

class Writer
{
public:
    // A Writer serves one call, because its output buffer is not emptied between calls. The
    // registry entry is borrowed and must stay registered until the envelope is done.
    Writer(const TIntfMetaData& intf) : m_intf(intf), m_w(&m_out)
    {
        m_entry = InvRegistry().Find(intf);
        if (!m_entry)
            throw Exception(QStringLiteral("Interface %1 is not registered").arg(intf.Name()));
        m_rpc = !m_entry->IsDocument();
    }

    // Writes the arguments in the order of the interface's parameters; args[i] belongs to
    // params[i], and a null object or an empty value still takes its place in the vector.
    QByteArray Request(const QString& method, const std::vector<TSOAPValue>& args)
    {
        const TIntfMethEntry& m = methodOf(method);
        // Checked before anything is written, since the loop below indexes args by parameter
        // number.
        if (args.size() != size_t(m.params.size()))
            throw Exception(QStringLiteral("%1 takes %2 parameters, not %3")
                                .arg(method)
                                .arg(m.params.size())
                                .arg(args.size()));
        begin(method);
        for (qsizetype i = 0; i < m.params.size(); ++i) {
            const TIntfParamEntry& p = m.params[i];
            const QString itemName = InvRegistry().ParamAttribute(m_intf, method, p.name,
                                                                  QStringLiteral("ArrayItemName"));
            QString ns =
                InvRegistry().ParamAttribute(m_intf, method, p.name, QStringLiteral("Namespace"));
            const int flags = InvRegistry().ParamFlags(m_intf, method, p.name);
            Shape s = shapeOf(p.type, flags, itemName);
            writeTopValue(p.name, s, args[i], ns);
        }
        return end();
    }

    // The wrapper element is the method's name with Response added, which is the name
    // Reader::Response asks for.
    QByteArray Response(const QString& method, const TSOAPValue& result)
    {
        const TIntfMethEntry& m = methodOf(method);
        if (!m.result)
            throw Exception(QStringLiteral("%1 returns nothing").arg(method));
        begin(method + QStringLiteral("Response"));
        const QString name = InvRegistry().ReturnName(m_intf, method);
        // A result's namespace is registered like a parameter's, under the name of the return
        // element. When no return name is registered, the lookup uses "return".
        const QString ns =
            InvRegistry().ParamAttribute(m_intf, method, name, QStringLiteral("Namespace"));
        Shape s = shapeOf(*m.result, InvRegistry().ReturnFlags(m_intf, method), {});
        writeTopValue(name, s, result, ns);
        return end();
    }

private:
    const TIntfMethEntry& methodOf(const QString& method)
    {
        const TIntfMethEntry* m = m_intf.Method(method);
        if (!m)
            throw Exception(QStringLiteral("%1 has no method %2").arg(m_intf.Name(), method));
        return *m;
    }

    void begin(const QString& wrapper)
    {
        // Namespaces written before the first element are declared on that element, here the
        // Envelope, so they are in scope for the whole document and need not be repeated on each
        // value.
        m_w.writeStartDocument();
        m_w.writeNamespace(SoapEnv, QStringLiteral("SOAP-ENV"));
        m_w.writeNamespace(Xsi, QStringLiteral("xsi"));
        // Only rpc envelopes use these two, for the xsd type of each scalar and for encoded
        // arrays.
        if (m_rpc) {
            m_w.writeNamespace(Xsd, QStringLiteral("xsd"));
            m_w.writeNamespace(SoapEnc, QStringLiteral("SOAP-ENC"));
        }
        m_w.writeStartElement(SoapEnv, QStringLiteral("Envelope"));
        m_w.writeStartElement(SoapEnv, QStringLiteral("Body"));
        if (m_rpc)
            m_w.writeAttribute(SoapEnv, QStringLiteral("encodingStyle"), SoapEnc);
        m_w.writeStartElement(m_entry->namespaceURI, wrapper);
    }

    QByteArray end()
    {
        // Closes the elements that are still open, the wrapper, Body and Envelope, so begin needs
        // no matching calls.
        m_w.writeEndDocument();
        return m_out;
    }

    // Parameters and results: in the service namespace (document style) or unqualified (rpc).
    void writeTopValue(const QString& name, const Shape& s, const TSOAPValue& value,
                       const QString& dataNamespace)
    {
        // Has to agree with Reader::accessorNamespace, which demands the same namespace when the
        // element is read back.
        const QString ns = m_rpc || (s.flags & ioUnqualified) ? QString() : m_entry->namespaceURI;
        switch (s.kind) {
        case TPropKind::ObjectArray:
            writeObjectArray(ns, name, s, value.ArrayValue(), dataNamespace);
            break;
        case TPropKind::Object:
        case TPropKind::Decimal:
        case TPropKind::DateTime:
            // These kinds need s.cls, which TParamType::Object provides. In rpc style a null
            // object is written as nil rather than left out, since a receiver that matches
            // parameters by position, as Reader does, would otherwise take the next one for it.
            writeObject(ns, name, value.ObjectValue(), *s.cls, s.flags | (m_rpc ? ioNillable : 0),
                        dataNamespace);
            break;
        default:
            writeScalarOrArray(ns, name, s, value.ScalarValue(), dataNamespace);
        }
    }

    // Gives a prefix for use inside an attribute value, where the stream writer does not replace a
    // URI by itself. The element must have been started already, so that a new declaration lands
    // on it.
    QString prefixFor(const QString& uri)
    {
        // These two prefixes are bound by begin in rpc style only; the calls that pass these URIs
        // as constants are made in rpc style only as well.
        if (uri == Xsd)
            return QStringLiteral("xsd");
        if (uri == SoapEnc)
            return QStringLiteral("SOAP-ENC");
        // The counter never goes back, so a new prefix cannot hide one that is still in use
        // further out. It is shared with the prefixes made in writeObject: NS1 may be followed by
        // d2.
        const QString prefix = QStringLiteral("NS%1").arg(++m_prefixes);
        m_w.writeNamespace(uri, prefix);
        return prefix;
    }

    void writeType(const QString& uri, const QString& name)
    {
        const QString prefix = prefixFor(uri);
        m_w.writeAttribute(Xsi, QStringLiteral("type"), prefix + QLatin1Char(':') + name);
    }

    void writeNil(const QString& ns, const QString& name)
    {
        // The attribute after an empty element still belongs to it, because the writer closes the
        // tag only when the next content comes.
        m_w.writeEmptyElement(ns, name);
        m_w.writeAttribute(Xsi, QStringLiteral("nil"), QStringLiteral("true"));
    }

    void writeScalarElement(const QString& ns, const QString& name, TPropKind kind,
                            const QVariant& value, const TTypeInfo* info)
    {
        m_w.writeStartElement(ns, name);
        if (m_rpc) {
            // In rpc style a scalar names its type. A registered enumeration gives its own name;
            // others, including array items, which come without type information, give a schema
            // type.
            const TRemRegEntry* e = info ? RemClassRegistry().FindInfo(*info) : nullptr;
            if (kind == TPropKind::Enumeration && e)
                writeType(e->namespaceURI, e->name);
            else
                writeType(Xsd, xsdName(kind));
        }
        m_w.writeCharacters(scalarText(kind, value, info));
        m_w.writeEndElement();
    }

    void writeScalarOrArray(const QString& ns, const QString& name, const Shape& s,
                            const QVariant& value, const QString& dataNamespace)
    {
        // An XML document brings its own elements, so no element with the parameter's or
        // property's name is put around it.
        if (s.kind == TPropKind::XmlDocument) {
            writeXml(value.toString());
            return;
        }
        if (s.kind != TPropKind::ScalarArray) {
            writeScalarElement(ns, name, s.kind, value, s.info);
            return;
        }
        const QVariantList items = value.toList();
        const TRemRegEntry* arrayEntry = s.info ? RemClassRegistry().FindInfo(*s.info) : nullptr;
        // An item name equal to the property's name means that none was registered, as
        // ArrayItemName falls back to it. The items are then named after their type: a property
        // Codes of integers without a registered name holds elements called int.
        const QString itemName =
            s.itemName.isEmpty() || s.itemName == name ? xsdName(s.itemKind) : s.itemName;
        // An unbounded array has no element around it: its items follow one another directly, each
        // under the item name or else the array's own. An empty one therefore leaves no trace.
        if (s.flags & ioUnbounded) {
            for (const QVariant& item : items)
                writeScalarElement(ns, s.itemName.isEmpty() ? name : s.itemName, s.itemKind, item,
                                   nullptr);
            return;
        }
        m_w.writeStartElement(ns, name);
        // The namespace of the registered array type goes before the one given by the caller;
        // Reader::readScalarArray chooses in the same order.
        QString itemNs = arrayEntry ? arrayEntry->namespaceURI : dataNamespace;
        if (m_rpc) {
            writeType(SoapEnc, QStringLiteral("Array"));
            // States item type and length: three items of kind Integer give xsd:int[3]. The prefix
            // can be written out because begin has bound it.
            m_w.writeAttribute(
                SoapEnc, QStringLiteral("arrayType"),
                QStringLiteral("xsd:%1[%2]").arg(xsdName(s.itemKind)).arg(items.size()));
            // Encoded items are unqualified, whatever namespace was found above.
            itemNs.clear();
        }
        for (const QVariant& item : items)
            writeScalarElement(itemNs, m_rpc ? QStringLiteral("item") : itemName, s.itemKind, item,
                               nullptr);
        m_w.writeEndElement();
    }

    void writeObjectArray(const QString& ns, const QString& name, const Shape& s,
                          const QList<TRemotable*>& items, const QString& dataNamespace)
    {
        const TRemRegEntry* arrayEntry = s.info ? RemClassRegistry().FindInfo(*s.info) : nullptr;
        // The item namespace is chosen in three steps: the one given for the parameter, else that
        // of the registered array type, else that of the item class. Reader::itemNamespace follows
        // the same order, and the two must be changed together.
        QString itemNs = arrayEntry ? arrayEntry->namespaceURI : namespaceOf(*s.cls, dataNamespace);
        if (!dataNamespace.isEmpty())
            itemNs = dataNamespace;
        if (s.flags & ioUnbounded) {
            // Repeated items stand in place of the array, so they take its namespace ns; itemNs is
            // only handed on as the fallback for the properties inside them. The array's own flags
            // decide whether a null item is written as nil or left out.
            for (TRemotable* item : items)
                writeObject(ns, s.itemName.isEmpty() ? name : s.itemName, item, *s.cls, s.flags,
                            itemNs);
            return;
        }
        // An empty array is a missing one.
        if (items.isEmpty() && (s.flags & ioNillable)) {
            // Without ioNillable an empty array becomes an empty element instead. The reader turns
            // both forms into an array without items.
            writeNil(ns, name);
            return;
        }
        m_w.writeStartElement(ns, name);
        if (m_rpc) {
            const TRemRegEntry* itemEntry = RemClassRegistry().FindClass(*s.cls);
            writeType(SoapEnc, QStringLiteral("Array"));
            const QString prefix = prefixFor(itemEntry ? itemEntry->namespaceURI : QString());
            m_w.writeAttribute(
                SoapEnc, QStringLiteral("arrayType"),
                QStringLiteral("%1:%2[%3]")
                    .arg(prefix, itemEntry ? itemEntry->XmlName() : s.cls->ClassName())
                    .arg(items.size()));
        }
        const QString itemName = m_rpc                  ? QStringLiteral("item")
                                 : s.itemName.isEmpty() ? s.cls->ClassName()
                                                        : s.itemName;
        // Items are written as nillable whatever the array's flags say, so that a null item keeps
        // its place and the ones after it keep their index.
        for (TRemotable* item : items)
            writeObject(m_rpc ? QString() : itemNs, itemName, item, *s.cls, ioNillable, itemNs);
        m_w.writeEndElement();
    }

    // An object's element; its properties in the namespace of the class that declares each.
    void writeObject(const QString& ns, const QString& name, const TRemotable* object,
                     const TRemotableClass& declared, int flags, const QString& dataNamespace)
    {
        // Without ioNillable a null object leaves no element at all, and the reader takes the
        // absence of an object for null.
        if (!object) {
            if (flags & ioNillable)
                writeNil(ns, name);
            return;
        }
        m_w.writeStartElement(ns, name);
        // The object's real class, which may be derived from the declared one, decides what is
        // written from here on.
        const TRemotableClass& cls = object->ClassType();
        // Decimals and date-times are objects in memory but plain text on the wire, so they leave
        // before the property loop. The inheritance test is what makes the cast valid.
        if (cls.InheritsFrom(TXSDecimal::ClassInfo())) {
            auto* decimal = static_cast<const TXSDecimal*>(object);
            if (m_rpc)
                writeType(Xsd, QStringLiteral("decimal"));
            m_w.writeCharacters(decimal->NativeToXS());
            m_w.writeEndElement();
            return;
        }
        if (cls.InheritsFrom(TXSDateTime::ClassInfo())) {
            auto* dateTime = static_cast<const TXSDateTime*>(object);
            if (m_rpc)
                writeType(Xsd, QStringLiteral("dateTime"));
            m_w.writeCharacters(dateTime->NativeToXS());
            m_w.writeEndElement();
            return;
        }
        // A receiver in document style knows the declared class and needs a type only when the
        // object is of another one; without it actualClass would create the base class and then
        // refuse the derived class's elements. An unregistered class has no XML name and goes
        // without.
        if (m_rpc || &cls != &declared) {
            if (const TRemRegEntry* e = RemClassRegistry().FindClass(cls))
                writeType(e->namespaceURI, e->XmlName());
        }
        // The object's own namespace, declared once for its properties.
        const QString ownNs = namespaceOf(cls, dataNamespace);
        // Without this the stream writer would invent a declaration on each property element. It
        // is not needed when the namespace equals that of the element just started, which is
        // already bound.
        if (!m_rpc && !ownNs.isEmpty() && ownNs != ns)
            m_w.writeNamespace(ownNs, QStringLiteral("d%1").arg(++m_prefixes));
        for (const TPropInfo* p : cls.Properties()) {
            // A property that is not specified is left out entirely, which a reader can tell from
            // one written with an empty value.
            if (!p->isSpecified(*object))
                continue;
            // With a base class in namespace A and a derived one in B, an object of the derived
            // class holds elements of both namespaces, each inherited property in A.
            const TRemotableClass* owner = declaringClass(cls, *p);
            QString propNs;
            if (!m_rpc && !p->HasFlag(ioUnqualified))
                propNs = namespaceOf(*owner, dataNamespace);
            writeProperty(propNs, *object, cls, *p);
        }
        m_w.writeEndElement();
    }

    void writeProperty(const QString& ns, const TRemotable& object, const TRemotableClass& cls,
                       const TPropInfo& p)
    {
        const Shape s = shapeOf(cls, p);
        switch (p.kind) {
        case TPropKind::ObjectArray:
            writeObjectArray(ns, p.name, s, p.getArray(object), {});
            break;
        case TPropKind::Object:
        case TPropKind::Decimal:
        case TPropKind::DateTime:
            // As for parameters, rpc style writes a null property as nil, while document style
            // leaves it out unless the property is nillable.
            writeObject(ns, p.name, p.getObject(object), *s.cls, p.index | (m_rpc ? ioNillable : 0),
                        {});
            break;
        default:
            // The property's own namespace is passed on for the items of a scalar array without a
            // registered type; the reader correspondingly passes the namespace of the element it
            // found.
            writeScalarOrArray(ns, p.name, s, p.get(object), ns);
        }
    }

    // A property holding an XML document: its elements copied as they stand.
    void writeXml(const QString& xml)
    {
        QXmlStreamReader r(xml);
        while (!r.atEnd()) {
            r.readNext();
            // Copying the start would put a second XML declaration inside the envelope, and
            // copying the end would close the envelope's open elements.
            if (r.isStartDocument() || r.isEndDocument() || r.isDTD())
                continue;
            m_w.writeCurrentToken(r);
        }
        // The fault may show only after some elements have been copied. The exception then
        // discards the whole Writer, so no partial envelope gets out.
        if (r.hasError())
            throw Exception(
                QStringLiteral("The XML document to write is malformed: %1").arg(r.errorString()));
    }

    const TIntfMetaData& m_intf;
    const TInterfaceEntry* m_entry = nullptr;
    bool m_rpc = false;
    // Has to be declared before m_w, which is given its address in the constructor and must not
    // outlive it.
    QByteArray m_out;
    QXmlStreamWriter m_w;
    int m_prefixes = 0;
};

// ---- reader ---------------------------------------------------------------------------------

struct Node
{
    QString ns;
    QString name;
    QXmlStreamAttributes attributes;
    QXmlStreamNamespaceDeclarations declarations;
    // The element's own character data, joined over its pieces; text of child elements is kept in
    // their nodes.
    QString text;
    // Not owned. Nodes are held by unique pointers, so this address stays good while a parent's
    // list of children grows.
    const Node* parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;
    qint64 line = 0;

    QString attribute(const QString& uri, const QString& local) const
    {
        return attributes.value(uri, local).toString();
    }
    // Looks a prefix up from this element outwards, so the innermost declaration wins; an empty
    // prefix finds the default namespace. This is needed for prefixes inside attribute values such
    // as xsi:type, which the XML parser leaves as text.
    QString resolve(const QString& prefix) const
    {
        for (const Node* n = this; n; n = n->parent)
            for (const QXmlStreamNamespaceDeclaration& d : n->declarations)
                if (d.prefix() == prefix)
                    return d.namespaceUri().toString();
        return {};
    }
    QString where() const { return QStringLiteral("<%1> (line %2)").arg(name).arg(line); }
};

class Reader
{
public:
    // Parses the whole envelope at once, so a malformed one is refused before the method is looked
    // at. A Reader serves one call: a second one would collect the same ids again and report them
    // as repeated.
    Reader(const TIntfMetaData& intf, const QByteArray& data, const SoapReaderLimits& limits)
        : m_intf(intf), m_limits(limits)
    {
        m_entry = InvRegistry().Find(intf);
        if (!m_entry)
            throw Exception(QStringLiteral("Interface %1 is not registered").arg(intf.Name()));
        m_rpc = !m_entry->IsDocument();
        parse(data);
    }

    // Returns one value per parameter in the interface's order, whatever the order in the
    // envelope. A parameter that may be absent is left as an empty value.
    std::vector<TSOAPValue> Request(const QString& method)
    {
        const TIntfMethEntry& m = methodOf(method);
        const Node& wrapper = bodyElement(method);
        std::vector<TSOAPValue> values(size_t(m.params.size()));
        std::vector<bool> seen(values.size());
        int position = 0;
        for (const auto& child : wrapper.children) {
            qsizetype index = -1;
            for (qsizetype i = 0; i < m.params.size(); ++i)
                if (m.params[i].name == child->name)
                    index = i;
            // An rpc child with an unknown name is taken by its position. For the parameters a and
            // b, the children x and b give x to a, at position 0, and b to b by its name. Document
            // style has no such fallback and refuses x.
            if (index < 0 && m_rpc && position < m.params.size())
                index = position;
            if (index < 0)
                throw ESOAPReadError(
                    QStringLiteral("Unknown parameter %1 of %2").arg(child->where(), method));
            // Also catches an rpc child whose position was already filled by name.
            if (seen[size_t(index)])
                throw ESOAPReadError(
                    QStringLiteral("Parameter %1 given twice").arg(child->where()));
            seen[size_t(index)] = true;
            ++position;
            const TIntfParamEntry& p = m.params[index];
            const int flags = InvRegistry().ParamFlags(m_intf, method, p.name);
            // The namespace is checked against the flags of the parameter that was matched, so
            // this can come only after the index is known.
            requireNamespace(*child, accessorNamespace(flags));
            const QString itemName = InvRegistry().ParamAttribute(m_intf, method, p.name,
                                                                  QStringLiteral("ArrayItemName"));
            const QString dataNs =
                InvRegistry().ParamAttribute(m_intf, method, p.name, QStringLiteral("Namespace"));
            values[size_t(index)] = readTop(*child, shapeOf(p.type, flags, itemName), dataNs);
        }
        for (qsizetype i = 0; i < m.params.size(); ++i) {
            const TIntfParamEntry& p = m.params[i];
            const int flags = InvRegistry().ParamFlags(m_intf, method, p.name);
            // Runs after the loop because parameters may come in any order. The item name is left
            // empty, as only kind and flags count here.
            if (!seen[size_t(i)] && isRequiredScalar(shapeOf(p.type, flags, {})))
                throw ESOAPReadError(QStringLiteral("%1 lacks the required parameter <%2>")
                                         .arg(wrapper.where(), p.name));
        }
        return values;
    }

    // A method without a result is an error of the caller and raises a plain Exception; what is
    // wrong in the envelope raises ESOAPReadError.
    TSOAPValue Response(const QString& method)
    {
        const TIntfMethEntry& m = methodOf(method);
        if (!m.result)
            throw Exception(QStringLiteral("%1 returns nothing").arg(method));
        const Node& wrapper = bodyElement(method + QStringLiteral("Response"));
        const QString name = InvRegistry().ReturnName(m_intf, method);
        const Node* result = nullptr;
        for (const auto& child : wrapper.children) {
            // In rpc style the single child is the result whatever it is called; document style
            // insists on the registered return name.
            if (m_rpc || child->name == name) {
                if (result)
                    throw ESOAPReadError(
                        QStringLiteral("Result %1 given twice").arg(child->where()));
                result = child.get();
            } else {
                throw ESOAPReadError(QStringLiteral("Unknown element %1 in %2; expected <%3>")
                                         .arg(child->where(), wrapper.where(), name));
            }
        }
        const int flags = InvRegistry().ReturnFlags(m_intf, method);
        const Shape s = shapeOf(*m.result, flags, {});
        if (!result) {
            if (isRequiredScalar(s))
                throw ESOAPReadError(
                    QStringLiteral("%1 lacks the required result <%2>").arg(wrapper.where(), name));
            // An absent object reads as null and an absent array as empty, which is what an empty
            // value stands for.
            return {};
        }
        requireNamespace(*result, accessorNamespace(flags));
        const QString dataNs =
            InvRegistry().ParamAttribute(m_intf, method, name, QStringLiteral("Namespace"));
        return readTop(*result, s, dataNs);
    }

private:
    const TIntfMethEntry& methodOf(const QString& method)
    {
        const TIntfMethEntry* m = m_intf.Method(method);
        if (!m)
            throw Exception(QStringLiteral("%1 has no method %2").arg(m_intf.Name(), method));
        return *m;
    }

    void parse(const QByteArray& data)
    {
        // The order counts: the size is compared first, then the bytes are scanned, and only then
        // does the XML parser see them.
        if (data.size() > m_limits.maxBytes)
            throw ESOAPReadError(QStringLiteral("The envelope has %1 bytes; at most %2 are read")
                                     .arg(data.size())
                                     .arg(m_limits.maxBytes));
        prescan(data);
        QXmlStreamReader r(data);
        Node* current = nullptr;
        int depth = 0;
        while (!r.atEnd()) {
            switch (r.readNext()) {
            // Refusing the declaration also means that no entity can be defined, so an entity
            // reference met below is one the parser does not know.
            case QXmlStreamReader::DTD:
                throw ESOAPReadError(QStringLiteral("Document type declarations are not accepted "
                                                    "(line %1)")
                                         .arg(r.lineNumber()));
            case QXmlStreamReader::EntityReference:
                throw ESOAPReadError(QStringLiteral("Unknown entity &%1; (line %2)")
                                         .arg(r.name().toString())
                                         .arg(r.lineNumber()));
            case QXmlStreamReader::StartElement: {
                // The limit also bounds the functions that later walk the tree by recursion, and
                // the destruction of the nested nodes.
                if (++depth > m_limits.maxDepth)
                    throw ESOAPReadError(QStringLiteral("Elements nested deeper than %1 levels "
                                                        "(line %2)")
                                             .arg(m_limits.maxDepth)
                                             .arg(r.lineNumber()));
                auto node = std::make_unique<Node>();
                node->ns = r.namespaceUri().toString();
                node->name = r.name().toString();
                node->attributes = r.attributes();
                node->declarations = r.namespaceDeclarations();
                node->parent = current;
                node->line = r.lineNumber();
                // Taken before the node is moved into its parent, as the unique pointer is empty
                // afterwards.
                Node* raw = node.get();
                if (current)
                    current->children.push_back(std::move(node));
                else
                    m_root = std::move(node);
                current = raw;
                break;
            }
            case QXmlStreamReader::EndElement:
                --depth;
                // The parent of the root is null, so after the last end tag there is no current
                // element, and white space behind it is passed over.
                current = const_cast<Node*>(current->parent);
                break;
            case QXmlStreamReader::Characters:
                // Text may arrive in several pieces, for instance around a comment: 12<!-- -->34
                // is gathered to 1234.
                if (current)
                    current->text += r.text();
                break;
            default:
                break;
            }
        }
        // The loop also ends on an error, so a tree may exist although the document is broken;
        // this test keeps it from being used.
        if (r.hasError())
            throw ESOAPReadError(QStringLiteral("Malformed XML at line %1, column %2: %3")
                                     .arg(r.lineNumber())
                                     .arg(r.columnNumber())
                                     .arg(r.errorString()));
        if (!m_root)
            throw ESOAPReadError(QStringLiteral("The envelope is empty"));
    }

    // Finds the wrapper element of the call, which is the first child of the one Body. Header and
    // other children of the Envelope are passed over. A fault in the same place is raised as
    // ESOAPFault before the name is compared.
    const Node& bodyElement(const QString& expected)
    {
        if (m_root->ns != SoapEnv || m_root->name != QLatin1String("Envelope"))
            throw ESOAPReadError(QStringLiteral("Not a SOAP 1.1 envelope: %1 in namespace '%2'")
                                     .arg(m_root->where(), m_root->ns));
        const Node* body = nullptr;
        for (const auto& child : m_root->children) {
            if (child->ns != SoapEnv || child->name != QLatin1String("Body"))
                continue;
            if (body)
                throw ESOAPReadError(
                    QStringLiteral("The envelope has a second body %1").arg(child->where()));
            body = child.get();
        }
        if (!body || body->children.empty())
            throw ESOAPReadError(QStringLiteral("The envelope has no body"));
        // Done before any value is read, and over the whole body, because referenced elements may
        // stand after the wrapper as well as inside it.
        if (m_rpc)
            collectIds(*body);
        const Node& first = *body->children.front();
        if (first.ns == SoapEnv && first.name == QLatin1String("Fault")) {
            QString code, text;
            // Faultcode and faultstring are found by local name alone; when one is absent, its
            // text stays empty and the fault is raised all the same.
            for (const auto& c : first.children) {
                if (c->name == QLatin1String("faultcode"))
                    code = c->text.trimmed();
                else if (c->name == QLatin1String("faultstring"))
                    text = c->text.trimmed();
            }
            throw ESOAPFault(code, text);
        }
        if (first.name != expected)
            throw ESOAPReadError(
                QStringLiteral("Expected <%1> in the body, found %2").arg(expected, first.where()));
        // Only document style compares the wrapper's namespace; in rpc style the name alone
        // decides.
        if (!m_rpc && first.ns != m_entry->namespaceURI)
            throw ESOAPReadError(QStringLiteral("%1 is in namespace '%2', not '%3'")
                                     .arg(first.where(), first.ns, m_entry->namespaceURI));
        return first;
    }

    // Multi-reference values of the SOAP encoding: every element of the body with an id, once.
    void collectIds(const Node& n)
    {
        const QString id = n.attribute(QString(), QStringLiteral("id"));
        if (!id.isEmpty()) {
            // With two elements of the same id a reference would be ambiguous, so the envelope is
            // refused and both places are named.
            if (m_ids.contains(id))
                throw ESOAPReadError(QStringLiteral("%1 repeats id '%2' of %3")
                                         .arg(n.where(), id, m_ids.value(id)->where()));
            m_ids.insert(id, &n);
        }
        for (const auto& child : n.children)
            collectIds(*child);
    }

    // A multi-reference accessor (rpc/encoded only) stands for the element of the body with its
    // id; document/literal envelopes carry no references.
    const Node& deref(const Node& n)
    {
        const Node* node = &n;
        // Follows references until an element has none. A reference may lead to another reference;
        // a chain that closes on itself runs out of hops and ends in the error below. An object
        // that contains a reference to itself is no such chain: it is stopped by the depth limit
        // in readObject.
        for (int hops = 0; hops <= m_limits.maxDepth; ++hops) {
            const QString href = node->attribute(QString(), QStringLiteral("href"));
            if (href.isEmpty())
                return *node;
            if (!m_rpc)
                throw ESOAPReadError(
                    QStringLiteral("%1 refers to '%2'; a document/literal envelope has no "
                                   "references")
                        .arg(node->where(), href));
            // Only references within the body are followed: #7 looks for the id 7, the mark being
            // cut off.
            if (!href.startsWith(QLatin1Char('#')) || !m_ids.contains(href.mid(1)))
                throw ESOAPReadError(QStringLiteral("%1 refers to '%2', which is not in the body")
                                         .arg(n.where(), href));
            node = m_ids.value(href.mid(1));
        }
        throw ESOAPReadError(QStringLiteral("%1 refers in a circle").arg(n.where()));
    }

    // Counts one more object or array item against the envelope's limit.
    void countBuilt(const Node& n)
    {
        // Needed because the number of elements does not bound the number of objects: each
        // reference builds its target anew. An object with ten references to a second, which has
        // ten to a third, gives 1 + 10 + 100 = 111 objects from three shared elements.
        if (++m_built > m_limits.maxObjects)
            throw ESOAPReadError(QStringLiteral("The envelope builds more than %1 objects and "
                                                "array items (at %2)")
                                     .arg(m_limits.maxObjects)
                                     .arg(n.where()));
    }

    // Parameters and results: in the service namespace (document style) or unqualified.
    QString accessorNamespace(int flags) const
    {
        return m_rpc || (flags & ioUnqualified) ? QString() : m_entry->namespaceURI;
    }

    static void requireNamespace(const Node& n, const QString& expected)
    {
        // An unqualified element has an empty namespace, so an empty expectation demands that
        // there is none.
        if (n.ns != expected)
            throw ESOAPReadError(
                QStringLiteral("%1 is in namespace '%2', not '%3'").arg(n.where(), n.ns, expected));
    }

    // A required element whose absence would read as a default value; a missing object is a null
    // one, a missing array an empty one.
    static bool isRequiredScalar(const Shape& s)
    {
        switch (s.kind) {
        case TPropKind::Object:
        case TPropKind::Decimal:
        case TPropKind::DateTime:
        case TPropKind::ObjectArray:
        case TPropKind::ScalarArray:
        case TPropKind::XmlDocument:
            return false;
        default:
            // Scalars, texts and enumerations are required unless registered as optional. An
            // element that is present but nil satisfies the callers' tests, which look only for
            // its presence.
            return !(s.flags & ioOptional);
        }
    }

    // What the XML parser would spend time or memory on is counted over the bytes before it sees
    // them: its duplicate check takes time in the square of an element's attributes, and each
    // prefix it resolves is looked up through every namespace declaration in scope.
    void prescan(const QByteArray& data) const
    {
        const char* const begin = data.constData();
        const char* const end = begin + data.size();
        // Counts line breaks from the start each time, which is acceptable because it is called
        // only for an error that ends the reading.
        auto lineOf = [begin](const char* at) { return std::count(begin, at, '\n') + 1; };
        // Returns end when the marker is not found, which finishes the scan; the unfinished
        // construct is left for the parser to report.
        auto skipPast = [end](const char* from, const char* marker) {
            const char* at = std::search(from, end, marker, marker + std::strlen(marker));
            return at == end ? end : at + std::strlen(marker);
        };
        auto startsWith = [end](const char* at, const char* marker) {
            const size_t n = std::strlen(marker);
            return size_t(end - at) >= n && std::memcmp(at, marker, n) == 0;
        };
        auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
        // Holds the number of declarations of each open element, so that an end tag can take back
        // what its start tag added. An element with two around one with three makes inScope 5;
        // after the inner end tag it is 2 again.
        std::vector<int> declarations; // per open element
        qint64 inScope = 0;
        qint64 elements = 0;
        const char* p = begin;
        // Jumps from one opening bracket to the next. The branches below leave p behind the
        // bracket they started at, so the scan moves forward each time. Comments and CDATA
        // sections are skipped whole, because brackets in them open no element.
        while ((p = static_cast<const char*>(std::memchr(p, '<', size_t(end - p))))) {
            const char* tag = p;
            if (startsWith(p, "<!--")) {
                p = skipPast(p + 4, "-->");
            } else if (startsWith(p, "<![CDATA[")) {
                p = skipPast(p + 9, "]]>");
            } else if (startsWith(p, "<!")) {
                return; // a document type declaration, which the parser refuses
            } else if (startsWith(p, "<?")) {
                p = skipPast(p + 2, "?>");
            } else if (startsWith(p, "</")) {
                p = skipPast(p + 2, ">");
                // A stray end tag finds the list empty; it is ignored here and refused by the
                // parser.
                if (!declarations.empty()) {
                    inScope -= declarations.back();
                    declarations.pop_back();
                }
            } else {
                if (++elements > m_limits.maxElements)
                    throw ESOAPReadError(QStringLiteral("The envelope has more than %1 elements "
                                                        "(line %2)")
                                             .arg(m_limits.maxElements)
                                             .arg(lineOf(tag)));
                int attributes = 0;
                int declared = 0;
                char quote = 0;
                for (++p; p < end; ++p) {
                    // Inside quotes only the matching quote has a meaning. In <a t="x>y=z"> the
                    // bracket and the equals sign of the value neither end the tag nor count as an
                    // attribute.
                    if (quote) {
                        if (*p == quote)
                            quote = 0;
                    } else if (*p == '"' || *p == '\'') {
                        quote = *p;
                    } else if (*p == '=') {
                        // Each equals sign outside quotes stands for one attribute, namespace
                        // declarations included.
                        if (++attributes > m_limits.maxAttributes)
                            throw ESOAPReadError(
                                QStringLiteral("An element has more than %1 attributes (line %2)")
                                    .arg(m_limits.maxAttributes)
                                    .arg(lineOf(tag)));
                        // Steps back from the equals sign, over blanks, to the name in front of
                        // it. For xmlns:a ="u" that gives xmlns:a, which counts as a declaration.
                        // A quote ends the name too, so a name directly behind the previous value
                        // is still recognised.
                        const char* nameEnd = p;
                        while (nameEnd > tag && isSpace(nameEnd[-1]))
                            --nameEnd;
                        const char* name = nameEnd;
                        while (name > tag && !isSpace(name[-1]) && name[-1] != '=' &&
                               name[-1] != '"' && name[-1] != '\'')
                            --name;
                        if (nameEnd - name >= 5 && std::memcmp(name, "xmlns", 5) == 0)
                            ++declared;
                    } else if (*p == '>') {
                        break;
                    }
                }
                // Tested before the kind of tag is known, so the declarations of a self-closing
                // element count as well while it is being read.
                if (inScope + declared > m_limits.maxNamespaces)
                    throw ESOAPReadError(QStringLiteral("More than %1 namespace declarations in "
                                                        "scope (line %2)")
                                             .arg(m_limits.maxNamespaces)
                                             .arg(lineOf(tag)));
                // A self-closing element has no end tag to take its declarations back, so it must
                // not be entered in the list.
                if (p < end && p[-1] != '/') {
                    declarations.push_back(declared);
                    inScope += declared;
                }
            }
            if (p >= end)
                return;
        }
    }

    static bool isNil(const Node& n)
    {
        // Both spellings of a true schema Boolean are accepted.
        const QString nil = n.attribute(Xsi, QStringLiteral("nil"));
        return nil == QLatin1String("true") || nil == QLatin1String("1");
    }

    static void requireNoChildren(const Node& n)
    {
        // Without this check the text around a child would be joined: 12<x/>34 would read as the
        // value 1234.
        if (!n.children.empty())
            throw ESOAPReadError(QStringLiteral("%1 holds element %2 where a value was expected")
                                     .arg(n.where(), n.children.front()->where()));
    }

    QVariant readScalar(const Node& n, TPropKind kind, const TTypeInfo* info)
    {
        requireNoChildren(n);
        const QString raw = n.text;
        // Texts are returned with their white space; the other kinds are read from the trimmed
        // text, so line breaks around a number do no harm.
        const QString text = raw.trimmed();
        // Makes the exception and leaves the throwing to the cases. Only the first 64 characters
        // of the value are quoted, which keeps the message short for a long text.
        auto wrong = [&](const QString& type) {
            return ESOAPReadError(
                QStringLiteral("'%1' in %2 is not a %3 value").arg(text.left(64), n.where(), type));
        };
        bool ok = true;
        switch (kind) {
        case TPropKind::Text:
        case TPropKind::WideText:
            return raw;
        case TPropKind::Boolean:
            if (text == QLatin1String("true") || text == QLatin1String("1"))
                return true;
            if (text == QLatin1String("false") || text == QLatin1String("0"))
                return false;
            throw wrong(QStringLiteral("Boolean"));
        case TPropKind::Byte: {
            // Read as an unsigned int and then limited: 255 passes, 256 fails the range test, and
            // -1 already fails the conversion.
            const uint v = text.toUInt(&ok);
            if (!ok || v > 255)
                throw wrong(QStringLiteral("Byte"));
            return QVariant::fromValue(quint8(v));
        }
        case TPropKind::SmallInt: {
            // The conversion itself reports a value outside the type's range, so 40000 is refused
            // here rather than cut down to 16 bits.
            const qint16 v = text.toShort(&ok);
            if (!ok)
                throw wrong(QStringLiteral("SmallInt"));
            return QVariant::fromValue(v);
        }
        case TPropKind::Integer: {
            const qint32 v = text.toInt(&ok);
            if (!ok)
                throw wrong(QStringLiteral("Integer"));
            return QVariant::fromValue(v);
        }
        case TPropKind::Int64: {
            const qint64 v = text.toLongLong(&ok);
            if (!ok)
                throw wrong(QStringLiteral("Int64"));
            return QVariant::fromValue(v);
        }
        case TPropKind::Double: {
            // The schema's spellings of the special values are handled before the number
            // conversion.
            if (text == QLatin1String("INF"))
                return qInf();
            if (text == QLatin1String("-INF"))
                return -qInf();
            if (text == QLatin1String("NaN"))
                return qQNaN();
            const double v = text.toDouble(&ok);
            if (!ok)
                throw wrong(QStringLiteral("Double"));
            return v;
        }
        case TPropKind::Enumeration: {
            // Gives the ordinal, which is what scalarText expects when writing. Without type
            // information no name can be matched, so the value is refused.
            const int ordinal = info ? info->OrdinalOf(text) : -1;
            if (ordinal < 0)
                throw wrong(info ? info->Name() : QStringLiteral("enumeration"));
            return ordinal;
        }
        default:
            throw wrong(PropKindName(kind));
        }
    }

    // Writes the parsed subtree out again, with the property's own element as its root. The stream
    // writer declares the namespaces anew, so prefixes of element names may differ from those in
    // the envelope.
    QString innerXml(const Node& n)
    {
        QString xml;
        QXmlStreamWriter w(&xml);
        std::function<void(const Node&)> copy = [&](const Node& node) {
            w.writeStartElement(node.ns, node.name);
            for (const QXmlStreamAttribute& a : node.attributes)
                w.writeAttribute(a);
            if (node.children.empty())
                w.writeCharacters(node.text);
            for (const auto& c : node.children)
                copy(*c);
            w.writeEndElement();
        };
        copy(n);
        return xml;
    }

    // Chooses the class to create from xsi:type. For NS1:Child the prefix is resolved at this
    // element and Child looked up in that namespace; a name without a colon belongs to the default
    // namespace.
    const TRemotableClass& actualClass(const Node& n, const TRemotableClass& declared)
    {
        const QString type = n.attribute(Xsi, QStringLiteral("type"));
        if (type.isEmpty())
            return declared;
        const qsizetype colon = type.indexOf(QLatin1Char(':'));
        const QString uri = n.resolve(colon < 0 ? QString() : type.left(colon));
        const QString local = colon < 0 ? type : type.mid(colon + 1);
        const TRemRegEntry* e = RemClassRegistry().FindXmlName(uri, local);
        if (!e || !e->cls)
            return declared; // a schema type such as xsd:string, or one of the declared class
        // The result is stored where an object of the declared class is expected, so a registered
        // class that does not derive from it must be refused.
        if (!e->cls->InheritsFrom(declared))
            throw ESOAPReadError(QStringLiteral("%1 is of type %2, which is not a %3")
                                     .arg(n.where(), type, declared.ClassName()));
        return *e->cls;
    }

    std::unique_ptr<TRemotable> readObject(const Node& ref, const TRemotableClass& declared,
                                           int depth)
    {
        // Depth counts levels of objects, not of elements. It is needed besides the limit in
        // parse, because following references can nest objects deeper than the elements of the
        // envelope are.
        if (depth > m_limits.maxDepth)
            throw ESOAPReadError(QStringLiteral("Objects nested deeper than %1 levels at %2")
                                     .arg(m_limits.maxDepth)
                                     .arg(ref.where()));
        const Node& n = deref(ref);
        // Tested after the reference is followed, so a reference to a nil element gives null as
        // well.
        if (isNil(n))
            return nullptr;
        const TRemotableClass& cls = actualClass(n, declared);
        // Counted before the object is created, so the limit takes effect before the memory is
        // used.
        countBuilt(n);
        std::unique_ptr<TRemotable> object(cls.Create());
        // Mirrors writeObject: these two classes are read from the element's text and have no
        // property elements.
        if (cls.InheritsFrom(TXSDecimal::ClassInfo())) {
            auto* decimal = static_cast<TXSDecimal*>(object.get());
            requireNoChildren(n);
            rethrowAt(n, [&] { decimal->XSToNative(n.text); });
            return object;
        }
        if (cls.InheritsFrom(TXSDateTime::ClassInfo())) {
            auto* dateTime = static_cast<TXSDateTime*>(object.get());
            requireNoChildren(n);
            rethrowAt(n, [&] { dateTime->XSToNative(n.text); });
            return object;
        }
        // Unbounded arrays come as repeated elements: gathered first, set at the end.
        std::map<const TPropInfo*, std::vector<std::unique_ptr<TRemotable>>> repeatedObjects;
        std::map<const TPropInfo*, QVariantList> repeatedScalars;
        // Records which properties had an element, including nil ones, for the check of required
        // elements further down.
        QSet<const TPropInfo*> present;
        for (const auto& child : n.children) {
            const TPropInfo* p = propertyFor(cls, child->name);
            if (!p)
                throw ESOAPReadError(QStringLiteral("Unknown element %1 in %2 (class %3)")
                                         .arg(child->where(), n.where(), cls.ClassName()));
            // The element of an XML document carries the document's own namespace, so it is not
            // compared with the property's.
            if (p->kind != TPropKind::XmlDocument)
                requireNamespace(*child, propertyNamespace(cls, *p, child->ns));
            present.insert(p);
            const Shape s = shapeOf(cls, *p);
            // Each element of an unbounded array is one item. The elements need not stand
            // together: a, b, a gives two items to a, in the order of the envelope.
            if (p->HasFlag(ioUnbounded) && p->kind == TPropKind::ObjectArray) {
                repeatedObjects[p].push_back(readObject(*child, *s.cls, depth + 1));
                continue;
            }
            if (p->HasFlag(ioUnbounded) && p->kind == TPropKind::ScalarArray) {
                countBuilt(*child);
                repeatedScalars[p].append(readScalar(deref(*child), s.itemKind, nullptr));
                continue;
            }
            switch (p->kind) {
            case TPropKind::ObjectArray: {
                auto items = readObjectArray(*child, s, depth + 1, {});
                QList<TRemotable*> raw;
                for (auto& item : items)
                    raw.append(item.get());
                // The items are released only after setArray has returned; should it throw, the
                // unique pointers still own them and delete them. The objects and repeated arrays
                // below follow the same pattern.
                p->setArray(*object, raw);
                for (auto& item : items)
                    (void)item.release();
                break;
            }
            case TPropKind::Object:
            case TPropKind::Decimal:
            case TPropKind::DateTime: {
                auto value = readObject(*child, *s.cls, depth + 1);
                p->setObject(*object, value.get());
                (void)value.release();
                break;
            }
            case TPropKind::ScalarArray:
                // The namespace of this element has just been checked, so it can serve for the
                // items when the array type is not registered.
                p->set(*object, readScalarArray(*child, s, child->ns));
                break;
            case TPropKind::XmlDocument: {
                p->set(*object, innerXml(*child));
                break;
            }
            default: {
                // A nil scalar leaves the property as Create made it, yet counts as present.
                const Node& v = deref(*child);
                if (!isNil(v))
                    p->set(*object, readScalar(v, p->kind, p->typeInfo));
                break;
            }
            }
        }
        // Goes over the class's properties rather than the children, since only this finds what
        // did not come. Arrays and objects may be absent.
        for (const TPropInfo* p : cls.Properties())
            if (!present.contains(p) && isRequiredScalar(shapeOf(cls, *p)))
                throw ESOAPReadError(QStringLiteral("%1 lacks the required element <%2> (class %3)")
                                         .arg(n.where(), p->name, cls.ClassName()));
        // Only arrays with at least one element have an entry; the others keep the value they were
        // created with.
        for (auto& [p, items] : repeatedObjects) {
            QList<TRemotable*> raw;
            for (auto& item : items)
                raw.append(item.get());
            p->setArray(*object, raw);
            for (auto& item : items)
                (void)item.release();
        }
        for (const auto& [p, items] : repeatedScalars)
            p->set(*object, items);
        return object;
    }

    // A property's element: unqualified, or in the namespace of the class that declares it (one
    // not registered gives none to compare with).
    QString propertyNamespace(const TRemotableClass& cls, const TPropInfo& p,
                              const QString& found) const
    {
        if (m_rpc || p.HasFlag(ioUnqualified))
            return {};
        // The declaring class is used, not the object's, because writeObject qualifies inherited
        // properties in that way.
        return namespaceOf(*declaringClass(cls, p), found);
    }

    // Array items: in the namespace given to the parameter, else the array type's, else the item
    // class's.
    QString itemNamespace(const Shape& s, const QString& dataNamespace, const QString& found) const
    {
        // Follows the same order as writeObjectArray. When neither a namespace nor a registration
        // is known, the namespace found is returned and the comparison passes.
        if (!dataNamespace.isEmpty())
            return dataNamespace;
        if (const TRemRegEntry* e = s.info ? RemClassRegistry().FindInfo(*s.info) : nullptr)
            return e->namespaceURI;
        return s.cls ? namespaceOf(*s.cls, found) : found;
    }

    // The property an element stands for: by name, or an inline array's by its item name.
    static const TPropInfo* propertyFor(const TRemotableClass& cls, const QString& element)
    {
        // Properties are tried in order, each by its name and then, if unbounded, by its item
        // name. An earlier property's item name therefore wins over a later property's own name.
        for (const TPropInfo* p : cls.Properties()) {
            if (p->name == element)
                return p;
            if (p->kind == TPropKind::ObjectArray || p->kind == TPropKind::ScalarArray)
                if (p->HasFlag(ioUnbounded) &&
                    RemClassRegistry().ArrayItemName(cls, p->name) == element)
                    return p;
        }
        return nullptr;
    }

    // Runs a conversion that knows nothing of the envelope and adds the element and line to its
    // exception. An ESOAPReadError passes unchanged, so that a place is not added to it again.
    template <class F> static void rethrowAt(const Node& n, F&& f)
    {
        try {
            f();
        } catch (const ESOAPReadError&) {
            throw;
        } catch (const Exception& e) {
            throw ESOAPReadError(QStringLiteral("%1 in %2").arg(e.Message(), n.where()));
        }
    }

    std::vector<std::unique_ptr<TRemotable>>
    readObjectArray(const Node& ref, const Shape& s, int depth, const QString& dataNamespace)
    {
        const Node& n = deref(ref);
        std::vector<std::unique_ptr<TRemotable>> items;
        if (isNil(n))
            return items;
        for (const auto& child : n.children) {
            // In rpc style the items' names and namespaces are not checked, as encoded items may
            // be called anything.
            if (!m_rpc) {
                // The class's own name is accepted besides the item name. With an empty item name
                // the names are not compared at all.
                if (!s.itemName.isEmpty() && child->name != s.itemName &&
                    child->name != s.cls->ClassName())
                    throw ESOAPReadError(
                        QStringLiteral("Unknown element %1 in array %2; expected <%3>")
                            .arg(child->where(), n.where(), s.itemName));
                requireNamespace(*child, itemNamespace(s, dataNamespace, child->ns));
            }
            // Passing through an array costs a level of its own: an object at depth 1 reads its
            // array property at 2 and the items at 3.
            items.push_back(readObject(*child, *s.cls, depth + 1));
        }
        return items;
    }

    QVariantList readScalarArray(const Node& ref, const Shape& s, const QString& dataNamespace)
    {
        // A nil array has no children and so comes out empty without a test of its own.
        const Node& n = deref(ref);
        QVariantList items;
        for (const auto& child : n.children) {
            if (!m_rpc) {
                // Only the namespace of an item is compared, not its name, so items may be called
                // int or by a registered item name alike.
                const TRemRegEntry* e = s.info ? RemClassRegistry().FindInfo(*s.info) : nullptr;
                requireNamespace(*child, e ? e->namespaceURI : dataNamespace);
            }
            countBuilt(*child);
            items.append(readScalar(deref(*child), s.itemKind, nullptr));
        }
        return items;
    }

    // Wraps the value in the form that fits its kind. Objects and arrays start at depth 1 and
    // follow references themselves; for a single scalar that is done here.
    TSOAPValue readTop(const Node& n, const Shape& s, const QString& dataNamespace)
    {
        switch (s.kind) {
        case TPropKind::ObjectArray:
            return TSOAPValue::Array(readObjectArray(n, s, 1, dataNamespace));
        case TPropKind::Object:
        case TPropKind::Decimal:
        case TPropKind::DateTime:
            return TSOAPValue::Object(readObject(n, *s.cls, 1));
        case TPropKind::ScalarArray:
            return TSOAPValue::Scalar(readScalarArray(n, s, dataNamespace));
        default: {
            const Node& v = deref(n);
            // A nil scalar gives the same empty value as an absent one.
            if (isNil(v))
                return {};
            return TSOAPValue::Scalar(readScalar(v, s.kind, s.info));
        }
        }
    }

    const TIntfMetaData& m_intf;
    const TInterfaceEntry* m_entry = nullptr;
    // A copy, so the caller's limits need not outlive the constructor call.
    SoapReaderLimits m_limits;
    bool m_rpc = false;
    std::unique_ptr<Node> m_root;
    // Points into the tree owned by m_root, which is not changed after parsing, so the addresses
    // stay valid. Filled in rpc style only.
    QHash<QString, const Node*> m_ids;
    // Runs over the whole envelope and is not reset between parameters, so the limit holds for all
    // of them together.
    qint64 m_built = 0;
};

} // namespace

// Creates a Writer for this one envelope; the bytes are returned by value and do not depend on it.
// An unregistered interface, an unknown method or a wrong number of arguments raises an Exception.
QByteArray WriteRequest(const TIntfMetaData& intf, const QString& method,
                        const std::vector<TSOAPValue>& args)
{
    return Writer(intf).Request(method, args);
}

QByteArray WriteResponse(const TIntfMetaData& intf, const QString& method, const TSOAPValue& result)
{
    return Writer(intf).Response(method, result);
}

// The returned values own their objects and keep nothing of the parsed tree, which goes away with
// the Reader at the end of this call.
std::vector<TSOAPValue> ReadRequest(const TIntfMetaData& intf, const QString& method,
                                    const QByteArray& envelope, const SoapReaderLimits& limits)
{
    return Reader(intf, envelope, limits).Request(method);
}

// A fault sent by the service arrives as ESOAPFault with its code and text. As that derives from
// ESOAPReadError, a caller that treats the two differently has to catch the fault first.
TSOAPValue ReadResponse(const TIntfMetaData& intf, const QString& method,
                        const QByteArray& envelope, const SoapReaderLimits& limits)
{
    return Reader(intf, envelope, limits).Response(method);
}

} // namespace soap
