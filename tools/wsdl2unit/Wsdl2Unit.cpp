#include "tools/wsdl2unit/Wsdl2Unit.h"

#include "tools/wsdl2unit/XmlTree.h"

#include <QSet>
#include <QStringList>
#include <QUuid>
#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>

namespace {

const QString XsdNs = QStringLiteral("http://www.w3.org/2001/XMLSchema");
const QString SoapEncNs = QStringLiteral("http://schemas.xmlsoap.org/soap/encoding/");
const QString WsdlNs = QStringLiteral("http://schemas.xmlsoap.org/wsdl/");
const QString SoapBindingNs = QStringLiteral("http://schemas.xmlsoap.org/wsdl/soap/");

using QN = std::pair<QString, QString>; // namespace, local name

[[noreturn]] void fail(const QString& text)
{
    throw std::runtime_error(text.toStdString());
}

QString lit(const QString& text)
{
    QString escaped = text;
    escaped.replace(QLatin1String("\\"), QLatin1String("\\\\"))
        .replace(QLatin1String("\""), QLatin1String("\\\""));
    return QStringLiteral("QStringLiteral(\"%1\")").arg(escaped);
}

struct FieldDef
{
    QString name;
    QN type;
    bool optional = false;
    bool nillable = false;
    bool unbounded = false;
    bool qualified = true;
    bool schemaRef = false;
};

struct TypeDef
{
    enum Kind
    {
        Class,
        Array,
        Enum
    } kind = Class;
    QN xml;
    int order = 0;
    // classes
    bool hasBase = false;
    QN base;
    QList<FieldDef> fields;
    bool dataset = false;
    bool hasElement = false;
    // arrays
    QN itemType;
    QString itemName;
    // enumerations
    QStringList values;
    // names in the unit
    QString cppName;
    QString elementName;
};

struct Param
{
    QString name;
    QN type;
    bool optional = false;
    bool nillable = false;
};

struct Method
{
    QString name;
    QList<Param> params;
    bool hasResult = false;
    Param result;
    QString action;
};

struct Interface
{
    QString name;
    bool document = false;
    QString ns;
    QList<Method> methods;
    bool hasAction = false;
    QString actionTemplate;
};

class Generator
{
public:
    Generator(const QByteArray& wsdl, const UnitOptions& options) : m_options(options)
    {
        m_root = ParseXml(wsdl, &m_encoding);
        if (m_root->ns != WsdlNs || m_root->name != QLatin1String("definitions"))
            fail(QStringLiteral("not a WSDL 1.1 document"));
        m_targetNs = m_root->attr(QStringLiteral("targetNamespace"));
        readSchemas();
        readInterfaces();
        nameTypes();
    }

    GeneratedUnit Generate() { return {header(), source()}; }

private:
    // ---- reading --------------------------------------------------------------------------

    void readSchemas()
    {
        const XmlNode* types = m_root->first(QStringLiteral("types"));
        if (!types)
            return;
        int order = 0;
        for (const XmlNode* schema : types->elements(QStringLiteral("schema"))) {
            const QString tns = schema->attr(QStringLiteral("targetNamespace"));
            const bool qualified =
                schema->attr(QStringLiteral("elementFormDefault")) == QLatin1String("qualified");
            for (const auto& child : schema->children) {
                const QString name = child->attr(QStringLiteral("name"));
                if (child->name == QLatin1String("complexType")) {
                    TypeDef t = complexType(*child, qualified);
                    t.xml = {tns, name};
                    t.order = order++;
                    m_types.push_back(t);
                } else if (child->name == QLatin1String("simpleType")) {
                    TypeDef t;
                    t.kind = TypeDef::Enum;
                    t.xml = {tns, name};
                    t.order = order++;
                    if (const XmlNode* r = child->first(QStringLiteral("restriction")))
                        for (const XmlNode* e : r->elements(QStringLiteral("enumeration")))
                            t.values << e->attr(QStringLiteral("value"));
                    if (t.values.isEmpty())
                        fail(QStringLiteral("simple type %1 is not an enumeration").arg(name));
                    m_types.push_back(t);
                } else if (child->name == QLatin1String("element")) {
                    if (child->has(QStringLiteral("type")))
                        m_elements[{tns, name}] = child->qname(QStringLiteral("type"));
                    else if (const XmlNode* ct = child->first(QStringLiteral("complexType")))
                        m_wrappers[{tns, name}] = fieldsOf(*ct, qualified);
                }
            }
        }
        for (TypeDef& t : m_types)
            if (t.kind == TypeDef::Class) {
                auto it = m_elements.find(t.xml);
                t.hasElement = it != m_elements.end() && it->second == t.xml;
            }
    }

    static FieldDef field(const XmlNode& e, bool qualified)
    {
        FieldDef f;
        if (e.has(QStringLiteral("ref"))) {
            const QN ref = e.qname(QStringLiteral("ref"));
            if (ref.second != QLatin1String("schema"))
                fail(QStringLiteral("element reference %1 is not supported").arg(ref.second));
            f.name = QStringLiteral("schema");
            f.schemaRef = true;
            return f;
        }
        f.name = e.attr(QStringLiteral("name"));
        f.type = e.qname(QStringLiteral("type"));
        if (!e.has(QStringLiteral("type")))
            f.type = {XsdNs, QStringLiteral("string")};
        f.optional = e.attr(QStringLiteral("minOccurs")) == QLatin1String("0");
        f.nillable = e.attr(QStringLiteral("nillable")) == QLatin1String("true");
        f.unbounded = e.attr(QStringLiteral("maxOccurs")) == QLatin1String("unbounded");
        f.qualified = e.has(QStringLiteral("form"))
                          ? e.attr(QStringLiteral("form")) == QLatin1String("qualified")
                          : qualified;
        return f;
    }

    static QList<FieldDef> fieldsOf(const XmlNode& ct, bool qualified)
    {
        QList<FieldDef> fields;
        for (const QString& group : {QStringLiteral("sequence"), QStringLiteral("all")})
            if (const XmlNode* s = ct.first(group))
                for (const XmlNode* e : s->elements(QStringLiteral("element")))
                    fields.append(field(*e, qualified));
        return fields;
    }

    TypeDef complexType(const XmlNode& ct, bool qualified)
    {
        TypeDef t;
        const QString name = ct.attr(QStringLiteral("name"));
        if (const XmlNode* cc = ct.first(QStringLiteral("complexContent"))) {
            if (const XmlNode* ext = cc->first(QStringLiteral("extension"))) {
                t.hasBase = true;
                t.base = ext->qname(QStringLiteral("base"));
                t.fields = fieldsOf(*ext, qualified);
                return t;
            }
            if (const XmlNode* r = cc->first(QStringLiteral("restriction"))) {
                if (r->qname(QStringLiteral("base")) != QN{SoapEncNs, QStringLiteral("Array")})
                    fail(QStringLiteral("restriction of %1 is not supported").arg(name));
                t.kind = TypeDef::Array;
                t.itemName = QStringLiteral("item");
                for (const XmlNode* a : r->elements(QStringLiteral("attribute"))) {
                    const QString arrayType =
                        a->attributes.value(WsdlNs, QStringLiteral("arrayType")).toString();
                    if (arrayType.isEmpty())
                        continue;
                    QString local = arrayType.section(QLatin1Char(':'), -1);
                    local.chop(local.size() - local.indexOf(QLatin1Char('[')));
                    const QString prefix = arrayType.contains(QLatin1Char(':'))
                                               ? arrayType.section(QLatin1Char(':'), 0, 0)
                                               : QString();
                    t.itemType = {a->resolvePrefix(prefix), local};
                }
                if (t.itemType.second.isEmpty())
                    fail(QStringLiteral("array %1 names no item type").arg(name));
                return t;
            }
        }
        const XmlNode* sequence = ct.first(QStringLiteral("sequence"));
        if (sequence && sequence->first(QStringLiteral("any"))) {
            t.dataset = true;
            t.fields = fieldsOf(ct, qualified);
            return t;
        }
        t.fields = fieldsOf(ct, qualified);
        if (name.startsWith(QLatin1String("ArrayOf")) && t.fields.size() == 1 &&
            t.fields.first().unbounded) {
            t.kind = TypeDef::Array;
            t.itemType = t.fields.first().type;
            t.itemName = t.fields.first().name;
            t.fields.clear();
        }
        return t;
    }

    const XmlNode* named(const QString& kind, const QN& name) const
    {
        for (const XmlNode* n : m_root->elements(kind))
            if (n->attr(QStringLiteral("name")) == name.second)
                return n;
        fail(QStringLiteral("%1 %2 not found").arg(kind, name.second));
    }

    void readInterfaces()
    {
        for (const XmlNode* portType : m_root->elements(QStringLiteral("portType"))) {
            Interface intf;
            intf.name = portType->attr(QStringLiteral("name"));
            const XmlNode* binding = nullptr;
            for (const XmlNode* b : m_root->elements(QStringLiteral("binding")))
                if (b->qname(QStringLiteral("type")).second == intf.name)
                    binding = b;
            const XmlNode* soapBinding = nullptr;
            if (binding)
                for (const auto& c : binding->children)
                    if (c->ns == SoapBindingNs && c->name == QLatin1String("binding"))
                        soapBinding = c.get();
            intf.document =
                soapBinding && soapBinding->attr(QStringLiteral("style")) != QLatin1String("rpc");
            intf.ns = m_targetNs;
            for (const XmlNode* op : portType->elements(QStringLiteral("operation"))) {
                Method m;
                m.name = op->attr(QStringLiteral("name"));
                if (binding && soapBinding)
                    readBindingOperation(*binding, m, intf);
                if (const XmlNode* in = op->first(QStringLiteral("input")))
                    readMessage(
                        *named(QStringLiteral("message"), in->qname(QStringLiteral("message"))),
                        intf.document, m, false);
                if (const XmlNode* out = op->first(QStringLiteral("output")))
                    readMessage(
                        *named(QStringLiteral("message"), out->qname(QStringLiteral("message"))),
                        intf.document, m, true);
                intf.methods.append(m);
            }
            // One action template for the methods: the action with the method's name put in.
            for (const Method& m : intf.methods) {
                if (m.action.isEmpty())
                    continue;
                const QString t = m.action.endsWith(m.name)
                                      ? m.action.left(m.action.size() - m.name.size()) +
                                            QStringLiteral("%operationName%")
                                      : m.action;
                if (!intf.hasAction) {
                    intf.hasAction = true;
                    intf.actionTemplate = t;
                }
            }
            m_interfaces.append(intf);
        }
    }

    void readBindingOperation(const XmlNode& binding, Method& m, Interface& intf)
    {
        for (const XmlNode* bop : binding.elements(QStringLiteral("operation"))) {
            if (bop->attr(QStringLiteral("name")) != m.name)
                continue;
            for (const auto& c : bop->children) {
                if (c->ns == SoapBindingNs && c->name == QLatin1String("operation"))
                    m.action = c->attr(QStringLiteral("soapAction"));
                if (c->name == QLatin1String("input"))
                    for (const auto& body : c->children)
                        if (body->ns == SoapBindingNs && body->name == QLatin1String("body") &&
                            body->has(QStringLiteral("namespace")) && !intf.document)
                            intf.ns = body->attr(QStringLiteral("namespace"));
            }
        }
    }

    void readMessage(const XmlNode& message, bool document, Method& m, bool output)
    {
        QList<Param> params;
        for (const XmlNode* part : message.elements(QStringLiteral("part"))) {
            if (document) {
                const QN element = part->qname(QStringLiteral("element"));
                auto it = m_wrappers.find(element);
                if (it == m_wrappers.end())
                    fail(QStringLiteral("wrapper element %1 not found").arg(element.second));
                for (const FieldDef& f : it->second)
                    params.append({f.name, f.type, f.optional, f.nillable});
            } else {
                params.append({part->attr(QStringLiteral("name")),
                               part->qname(QStringLiteral("type")), false, false});
            }
        }
        if (!output) {
            m.params = params;
        } else if (!params.isEmpty()) {
            m.hasResult = true;
            m.result = params.first();
        }
    }

    // ---- naming ---------------------------------------------------------------------------

    static QString identifier(QString name)
    {
        for (QChar& c : name)
            if (!c.isLetterOrNumber() && c != QLatin1Char('_'))
                c = QLatin1Char('_');
        if (name.isEmpty() || name.front().isDigit())
            name.prepend(QLatin1Char('_'));
        return name;
    }

    QString allocate(const QString& wanted, bool numberFirst)
    {
        QString name = numberFirst ? wanted + QStringLiteral("2") : wanted;
        for (int n = 2; m_used.contains(name); ++n)
            name = wanted + QString::number(numberFirst ? n + 1 : n);
        m_used.insert(name);
        return name;
    }

    void nameTypes()
    {
        std::vector<TypeDef*> order;
        for (TypeDef& t : m_types)
            order.push_back(&t);
        std::sort(order.begin(), order.end(),
                  [](const TypeDef* a, const TypeDef* b) { return a->order < b->order; });
        for (TypeDef* t : order)
            t->cppName =
                allocate(identifier(t->xml.second), t->kind == TypeDef::Class && t->hasElement);
        for (TypeDef* t : order)
            if (t->kind == TypeDef::Class && t->hasElement)
                t->elementName = allocate(identifier(t->xml.second), false);
    }

    const TypeDef* type(const QN& name) const
    {
        for (const TypeDef& t : m_types)
            if (t.xml == name)
                return &t;
        return nullptr;
    }

    const TypeDef& classOf(const QN& name) const
    {
        const TypeDef* t = type(name);
        if (!t || t->kind != TypeDef::Class)
            fail(QStringLiteral("class %1 not found").arg(name.second));
        return *t;
    }

    // ---- types in C++ ---------------------------------------------------------------------

    struct Scalar
    {
        QString cpp;
        QString kind;
    };

    std::optional<Scalar> scalar(const QN& type, bool rpc) const
    {
        if (type.first != XsdNs && type.first != SoapEncNs)
            return std::nullopt;
        static const std::map<QString, Scalar> map = {{"int", {"qint32", "Integer"}},
                                                      {"short", {"qint16", "SmallInt"}},
                                                      {"long", {"qint64", "Int64"}},
                                                      {"boolean", {"bool", "Boolean"}},
                                                      {"double", {"double", "Double"}},
                                                      {"float", {"double", "Double"}},
                                                      {"unsignedByte", {"quint8", "Byte"}},
                                                      {"decimal", {"TXSDecimal*", "Decimal"}},
                                                      {"dateTime", {"TXSDateTime*", "DateTime"}}};
        auto it = map.find(type.second);
        if (it != map.end())
            return it->second;
        return Scalar{QStringLiteral("QString"),
                      rpc ? QStringLiteral("WideText") : QStringLiteral("Text")};
    }

    QString cppType(const FieldDef& f) const
    {
        QString item;
        if (f.schemaRef)
            return QStringLiteral("QString");
        if (auto s = scalar(f.type, !m_document))
            item = s->cpp;
        else if (const TypeDef* t = type(f.type))
            item = t->kind == TypeDef::Class ? t->cppName + QLatin1Char('*') : t->cppName;
        else
            fail(QStringLiteral("type %1 of %2 not found").arg(f.type.second, f.name));
        return f.unbounded ? QStringLiteral("QList<%1>").arg(item) : item;
    }

    int flags(const FieldDef& f) const
    {
        if (f.schemaRef)
            return 0x80;
        int flags = 0;
        if (f.optional)
            flags |= 1;
        if (f.unbounded)
            flags |= 2;
        if (f.nillable)
            flags |= 4;
        if (m_document && !f.qualified)
            flags |= 8;
        return flags;
    }

    static QString flagText(int flags)
    {
        QStringList parts;
        if (flags & 1)
            parts << QStringLiteral("ioOptional");
        if (flags & 2)
            parts << QStringLiteral("ioUnbounded");
        if (flags & 4)
            parts << QStringLiteral("ioNillable");
        if (flags & 8)
            parts << QStringLiteral("ioUnqualified");
        if (flags & 0x80)
            parts << QStringLiteral("ioRef");
        return parts.isEmpty() ? QStringLiteral("0") : parts.join(QStringLiteral(" | "));
    }

    QString propEntry(const FieldDef& f) const
    {
        QString entry =
            QStringLiteral("%1(%2, %3)")
                .arg(f.optional ? QStringLiteral("SOAP_PROP") : QStringLiteral("SOAP_FIELD"),
                     f.name, flagText(flags(f)));
        if (f.schemaRef)
            return entry + QStringLiteral(".Xml()");
        if (auto s = scalar(f.type, !m_document)) {
            if (s->kind == QLatin1String("WideText") && !f.unbounded)
                entry += QStringLiteral(".Wide()");
        } else if (const TypeDef* t = type(f.type); t && t->kind != TypeDef::Class) {
            entry += QStringLiteral(".WithType(&typeinfo::%1())").arg(t->cppName);
        }
        return entry;
    }

    QString paramType(const QN& name) const
    {
        if (auto s = scalar(name, !m_document)) {
            if (s->kind == QLatin1String("Decimal"))
                return QStringLiteral("TParamType::Object<TXSDecimal>()");
            if (s->kind == QLatin1String("DateTime"))
                return QStringLiteral("TParamType::Object<TXSDateTime>()");
            return QStringLiteral("TParamType::Scalar(TPropKind::%1)").arg(s->kind);
        }
        const TypeDef* t = type(name);
        if (!t)
            fail(QStringLiteral("type %1 not found").arg(name.second));
        if (t->kind == TypeDef::Class)
            return QStringLiteral("TParamType::Object<%1>()").arg(t->cppName);
        return QStringLiteral("TParamType::Type(typeinfo::%1())").arg(t->cppName);
    }

    std::vector<const TypeDef*> sorted(TypeDef::Kind kind, bool classes) const
    {
        std::vector<const TypeDef*> list;
        for (const TypeDef& t : m_types)
            if (classes ? t.kind == TypeDef::Class : t.kind != TypeDef::Class)
                list.push_back(&t);
        std::sort(list.begin(), list.end(),
                  [](const TypeDef* a, const TypeDef* b) { return a->cppName < b->cppName; });
        return list;
    }

    QString baseName(const TypeDef& t) const
    {
        if (t.dataset || !t.hasBase)
            return QStringLiteral("TRemotable");
        return classOf(t.base).cppName;
    }

    // ---- output ---------------------------------------------------------------------------

    QString ns() const
    {
        return m_options.cppNamespace.isEmpty() ? m_options.unitName : m_options.cppNamespace;
    }

    QString header()
    {
        QStringList h;
        h << QStringLiteral("#pragma once") << QString()
          << QStringLiteral("// Generated by wsdl2unit from the service's WSDL document.")
          << QStringLiteral("#include \"platform/soap/IInvokable.h\"")
          << QStringLiteral("#include \"platform/soap/TXSDateTime.h\"")
          << QStringLiteral("#include \"platform/soap/TXSDecimal.h\"") << QString()
          << QStringLiteral("namespace %1 {").arg(ns()) << QString();
        const auto classes = sorted(TypeDef::Class, true);
        for (const TypeDef* t : classes) {
            h << QStringLiteral("class %1;").arg(t->cppName);
            if (t->hasElement)
                h << QStringLiteral("class %1;").arg(t->elementName);
        }
        h << QString();
        for (const TypeDef* t : sorted(TypeDef::Array, false)) {
            if (t->kind == TypeDef::Enum) {
                QStringList ids;
                for (const QString& v : t->values)
                    ids << identifier(v);
                h << QStringLiteral("enum class %1 { %2 };")
                         .arg(t->cppName, ids.join(QStringLiteral(", ")));
                continue;
            }
            QString item;
            if (auto s = scalar(t->itemType, !m_document))
                item = s->cpp;
            else
                item = classOf(t->itemType).cppName + QLatin1Char('*');
            h << QStringLiteral("using %1 = QList<%2>;").arg(t->cppName, item);
        }
        h << QString() << QStringLiteral("namespace typeinfo {");
        for (const TypeDef* t : sorted(TypeDef::Array, false))
            h << QStringLiteral("const TTypeInfo& %1();").arg(t->cppName);
        h << QStringLiteral("} // namespace typeinfo") << QString();
        // Classes with their bases first.
        QSet<QString> done;
        std::vector<const TypeDef*> pending(classes.begin(), classes.end());
        while (!pending.empty()) {
            const size_t before = pending.size();
            for (auto it = pending.begin(); it != pending.end();) {
                const TypeDef* t = *it;
                const QString base = baseName(*t);
                if (base != QLatin1String("TRemotable") && !done.contains(base)) {
                    ++it;
                    continue;
                }
                writeClass(h, *t, base);
                done.insert(t->cppName);
                it = pending.erase(it);
            }
            if (pending.size() == before)
                fail(QStringLiteral("classes derive from each other in a circle"));
        }
        for (const Interface& intf : m_interfaces)
            h << QStringLiteral("const TIntfMetaData& %1();").arg(intf.name);
        h << QString() << QStringLiteral("void Initialize();") << QStringLiteral("void Finalize();")
          << QString() << QStringLiteral("} // namespace %1").arg(ns());
        return h.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }

    void writeClass(QStringList& h, const TypeDef& t, const QString& base) const
    {
        h << QStringLiteral("class %1 : public %2").arg(t.cppName, base) << QStringLiteral("{")
          << QStringLiteral("    SOAP_REMOTABLE(%1)").arg(t.cppName);
        if (owns(t))
            h << QStringLiteral("    SOAP_OWNS_MEMBERS(%1)").arg(t.cppName);
        for (const FieldDef& f : t.fields)
            h << QStringLiteral("    %1(%2, %3)")
                     .arg(f.optional ? QStringLiteral("SOAP_OPTIONAL")
                                     : QStringLiteral("SOAP_REQUIRED"),
                          cppType(f), f.name);
        h << QStringLiteral("};") << QString();
        if (!t.hasElement)
            return;
        h << QStringLiteral("class %1 : public %2")
                 .arg(t.elementName, t.dataset ? QStringLiteral("TRemotable") : t.cppName)
          << QStringLiteral("{") << QStringLiteral("    SOAP_REMOTABLE(%1)").arg(t.elementName);
        if (t.dataset)
            for (const FieldDef& f : t.fields)
                h << QStringLiteral("    SOAP_REQUIRED(%1, %2)").arg(cppType(f), f.name);
        h << QStringLiteral("};") << QString();
    }

    // Object, date-time, decimal and object-array properties are freed by the class.
    bool owns(const TypeDef& t) const
    {
        for (const FieldDef& f : t.fields) {
            if (f.schemaRef)
                continue;
            if (auto s = scalar(f.type, false)) {
                if (s->cpp.endsWith(QLatin1Char('*')))
                    return true;
                continue;
            }
            const TypeDef* ft = type(f.type);
            if (ft && (ft->kind == TypeDef::Class ||
                       (ft->kind == TypeDef::Array && !scalar(ft->itemType, false))))
                return true;
        }
        return false;
    }

    QString source()
    {
        QStringList c;
        c << QStringLiteral("// Generated by wsdl2unit from the service's WSDL document.")
          << QStringLiteral("#include \"%1.h\"").arg(ns()) << QString()
          << QStringLiteral("#include \"platform/soap/InvRegistry.h\"")
          << QStringLiteral("#include \"platform/soap/RemClassRegistry.h\"") << QString()
          << QStringLiteral("namespace %1 {").arg(ns()) << QString()
          << QStringLiteral("namespace typeinfo {");
        for (const TypeDef* t : sorted(TypeDef::Array, false)) {
            QString make;
            if (t->kind == TypeDef::Enum) {
                QStringList values;
                for (const QString& v : t->values)
                    values << lit(v);
                make = QStringLiteral("TTypeInfo::Enum(%1, {%2})")
                           .arg(lit(t->cppName), values.join(QStringLiteral(", ")));
            } else if (auto s = scalar(t->itemType, !m_document)) {
                make = QStringLiteral("TTypeInfo::ScalarArray(%1, TPropKind::%2)")
                           .arg(lit(t->cppName), s->kind);
            } else {
                make = QStringLiteral("TTypeInfo::Array(%1, &%2::ClassInfo)")
                           .arg(lit(t->cppName), classOf(t->itemType).cppName);
            }
            c << QStringLiteral("const TTypeInfo& %1()").arg(t->cppName) << QStringLiteral("{")
              << QStringLiteral("    static const TTypeInfo info = %1;").arg(make)
              << QStringLiteral("    return info;") << QStringLiteral("}");
        }
        c << QStringLiteral("} // namespace typeinfo") << QString();
        const auto classes = sorted(TypeDef::Class, true);
        for (const TypeDef* t : classes) {
            QStringList args{t->cppName, baseName(*t)};
            for (const FieldDef& f : t->fields)
                args << propEntry(f);
            c << QStringLiteral("SOAP_DEFINE_CLASS(%1)").arg(args.join(QStringLiteral(", ")));
            if (t->hasElement) {
                QStringList elementArgs{t->elementName,
                                        t->dataset ? QStringLiteral("TRemotable") : t->cppName};
                if (t->dataset)
                    for (const FieldDef& f : t->fields)
                        elementArgs << propEntry(f);
                c << QStringLiteral("SOAP_DEFINE_CLASS(%1)")
                         .arg(elementArgs.join(QStringLiteral(", ")));
            }
        }
        c << QString();
        for (const Interface& intf : m_interfaces)
            writeInterface(c, intf);
        c << QStringLiteral("namespace {") << QString() << QStringLiteral("int initCount = 0;")
          << QString();
        c << QStringLiteral("void registerInterfaces()") << QStringLiteral("{")
          << QStringLiteral("    TInvokableClassRegistry& inv = InvRegistry();");
        for (const Interface& intf : m_interfaces)
            writeInterfaceRegistration(c, intf);
        c << QStringLiteral("}") << QString();
        c << QStringLiteral("void registerTypes()") << QStringLiteral("{")
          << QStringLiteral("    TRemotableClassRegistry& reg = RemClassRegistry();");
        for (const TypeDef* t : sorted(TypeDef::Array, false))
            c << QStringLiteral("    reg.RegisterXSInfo(typeinfo::%1(), %2, %3);")
                     .arg(t->cppName, lit(t->xml.first),
                          lit(t->xml.second == t->cppName ? t->cppName : t->xml.second));
        for (const TypeDef* t : classes) {
            if (t->hasElement)
                c << QStringLiteral("    reg.RegisterXSClass(%1::ClassInfo(), %2, %3, %4);")
                         .arg(t->cppName, lit(t->xml.first), lit(t->cppName), lit(t->xml.second));
            else if (t->cppName == t->xml.second)
                c << QStringLiteral("    reg.RegisterXSClass(%1::ClassInfo(), %2, %3);")
                         .arg(t->cppName, lit(t->xml.first), lit(t->cppName));
            else
                c << QStringLiteral("    reg.RegisterXSClass(%1::ClassInfo(), %2, %3, %4);")
                         .arg(t->cppName, lit(t->xml.first), lit(t->cppName), lit(t->xml.second));
            for (const FieldDef& f : t->fields) {
                QString item;
                if (f.unbounded)
                    item = f.name;
                else if (const TypeDef* a = type(f.type); a && a->kind == TypeDef::Array)
                    item = a->itemName;
                if (!item.isEmpty())
                    c << QStringLiteral(
                             "    reg.RegisterExternalPropName(%1::ClassInfo(), %2, %3);")
                             .arg(t->cppName, lit(f.name),
                                  lit(QStringLiteral("[ArrayItemName=\"%1\"]").arg(item)));
            }
            if (t->hasElement && t->elementName == t->xml.second)
                c << QStringLiteral("    reg.RegisterXSClass(%1::ClassInfo(), %2, %3);")
                         .arg(t->elementName, lit(t->xml.first), lit(t->elementName));
            else if (t->hasElement)
                c << QStringLiteral("    reg.RegisterXSClass(%1::ClassInfo(), %2, %3, %4);")
                         .arg(t->elementName, lit(t->xml.first), lit(t->elementName),
                              lit(t->xml.second));
        }
        c << QStringLiteral("}") << QString() << QStringLiteral("} // namespace") << QString();
        c << QStringLiteral("void Initialize()") << QStringLiteral("{")
          << QStringLiteral("    if (initCount++ > 0)") << QStringLiteral("        return;")
          << QStringLiteral("    registerInterfaces();") << QStringLiteral("    registerTypes();")
          << QStringLiteral("}") << QString();
        c << QStringLiteral("void Finalize()") << QStringLiteral("{")
          << QStringLiteral("    if (initCount == 0 || --initCount > 0)")
          << QStringLiteral("        return;");
        for (const Interface& intf : m_interfaces)
            c << QStringLiteral("    InvRegistry().UnRegisterInterface(%1());").arg(intf.name);
        for (const TypeDef* t : sorted(TypeDef::Array, false))
            c << QStringLiteral("    RemClassRegistry().UnRegisterXSInfo(typeinfo::%1());")
                     .arg(t->cppName);
        for (const TypeDef* t : classes) {
            c << QStringLiteral("    RemClassRegistry().UnRegisterXSClass(%1::ClassInfo());")
                     .arg(t->cppName);
            if (t->hasElement)
                c << QStringLiteral("    RemClassRegistry().UnRegisterXSClass(%1::ClassInfo());")
                         .arg(t->elementName);
        }
        c << QStringLiteral("}") << QString() << QStringLiteral("} // namespace %1").arg(ns());
        return c.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }

    QString guidOf(const QString& intf) const
    {
        if (m_options.guids.contains(intf))
            return m_options.guids.value(intf);
        const QUuid base(QStringLiteral("{6ba7b811-9dad-11d1-80b4-00c04fd430c8}")); // URL namespace
        return QUuid::createUuidV5(base, m_targetNs + intf).toString(QUuid::WithBraces).toUpper();
    }

    void writeInterface(QStringList& c, const Interface& intf)
    {
        c << QStringLiteral("const TIntfMetaData& %1()").arg(intf.name) << QStringLiteral("{")
          << QStringLiteral("    static const TIntfMetaData intf(")
          << QStringLiteral("        %1, QUuid(%2), %3,")
                 .arg(lit(intf.name), lit(guidOf(intf.name)), lit(m_options.unitName))
          << QStringLiteral("        {");
        for (const Method& m : intf.methods) {
            QStringList params;
            for (const Param& p : m.params)
                params << QStringLiteral("{%1, %2}").arg(lit(p.name), paramType(p.type));
            c << QStringLiteral("            {%1, {%2}, %3},")
                     .arg(lit(m.name), params.join(QStringLiteral(", ")),
                          m.hasResult ? paramType(m.result.type) : QStringLiteral("std::nullopt"));
        }
        c << QStringLiteral("        });") << QStringLiteral("    return intf;")
          << QStringLiteral("}") << QString();
    }

    void writeInterfaceRegistration(QStringList& c, const Interface& intf)
    {
        const QString i = intf.name + QStringLiteral("()");
        c << QStringLiteral("    inv.RegisterInterface(%1, %2, %3);")
                 .arg(i, lit(intf.ns), lit(m_encoding));
        if (intf.hasAction)
            c << QStringLiteral("    inv.RegisterDefaultSOAPAction(%1, %2);")
                     .arg(i, lit(intf.actionTemplate));
        if (!intf.document)
            return;
        c << QStringLiteral("    inv.RegisterInvokeOptions(%1, ioDocument);").arg(i);
        for (const Method& m : intf.methods) {
            if (m.hasResult) {
                const int flags = (m.result.optional ? 1 : 0) | (m.result.nillable ? 4 : 0);
                c << QStringLiteral("    inv.RegisterMethodInfo(%1, %2, %3, %4);")
                         .arg(i, lit(m.name),
                              lit(QStringLiteral("[ReturnName=\"%1\"]").arg(m.result.name)),
                              flagText(flags));
            }
            QList<Param> withInfo = m.params;
            if (m.hasResult)
                withInfo.append(m.result);
            for (const Param& p : withInfo) {
                const TypeDef* t = type(p.type);
                if (!t || t->kind == TypeDef::Enum)
                    continue;
                const QString attribute =
                    t->kind == TypeDef::Class
                        ? QStringLiteral("[Namespace=\"%1\"]").arg(t->xml.first)
                        : QStringLiteral("[ArrayItemName=\"%1\"]").arg(t->itemName);
                c << QStringLiteral("    inv.RegisterParamInfo(%1, %2, %3, %4, %5);")
                         .arg(i, lit(m.name), lit(p.name), lit(attribute),
                              flagText(p.nillable ? 4 : 0));
            }
        }
    }

    UnitOptions m_options;
    std::unique_ptr<XmlNode> m_root;
    QString m_encoding;
    QString m_targetNs;
    std::vector<TypeDef> m_types;
    std::map<QN, QN> m_elements;
    std::map<QN, QList<FieldDef>> m_wrappers;
    QList<Interface> m_interfaces;
    QSet<QString> m_used;
    bool m_document = true;

public:
    void decideStyle()
    {
        m_document =
            m_interfaces.isEmpty() || std::any_of(m_interfaces.begin(), m_interfaces.end(),
                                                  [](const Interface& i) { return i.document; });
    }
};

} // namespace

GeneratedUnit GenerateUnit(const QByteArray& wsdl, const UnitOptions& options)
{
    Generator generator(wsdl, options);
    generator.decideStyle();
    return generator.Generate();
}
