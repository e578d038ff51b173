/*
 * Turns a WSDL 1.1 document into the header and source text of a C++ unit for the platform's SOAP
 * layer. The Generator constructor reads the schemas into TypeDefs, then the port types into
 * Interfaces, and then settles the C++ names; Generate() orders the declarations and writes both
 * texts from that model. decideStyle() must run between the two, as the mapping of text types and
 * some flags depend on it. What the units cannot express ends in fail(), whose exception leaves
 * GenerateUnit(), so the caller gets a whole unit or none.
 */
#include "tools/wsdl2unit/Wsdl2Unit.h"

#include "tools/wsdl2unit/XmlTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <QUuid>
#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>

namespace {

// Names are compared as pairs of namespace and local name, so a document may use whatever prefixes
// it likes. These addresses serve as identifiers and are not fetched.
const QString XsdNs = QStringLiteral("http://www.w3.org/2001/XMLSchema");
const QString SoapEncNs = QStringLiteral("http://schemas.xmlsoap.org/soap/encoding/");
const QString WsdlNs = QStringLiteral("http://schemas.xmlsoap.org/wsdl/");
const QString SoapBindingNs = QStringLiteral("http://schemas.xmlsoap.org/wsdl/soap/");

using QN = std::pair<QString, QString>; // namespace, local name

// Nothing in this file catches the exception. Callers rely on it not returning, for example to use
// a looked-up pointer right after the check.
[[noreturn]] void fail(const QString& text)
{
    throw std::runtime_error(text.toStdString());
}

// Makes the C++ expression that yields this text in the generated source, so names and namespaces
// from the document go through here before they are written.
QString lit(const QString& text)
{
    QString escaped = text;
    // Backslashes first: the other way round, the backslash added before a quote would be doubled
    // again. The text a"b comes out as a\"b between the quotes.
    escaped.replace(QLatin1String("\\"), QLatin1String("\\\\"))
        .replace(QLatin1String("\""), QLatin1String("\\\""));
    return QStringLiteral("QStringLiteral(\"%1\")").arg(escaped);
}

// One element of a class or of a wrapper element. The flags hold what the schema says about it;
// flags() later packs them into the bits that the generated property entries carry.
struct FieldDef
{
    QString name;    // the XML name
    QString cppName; // the member's name in the class
    QN type;
    bool optional = false;
    bool nillable = false;
    bool unbounded = false;
    // Taken from the element's own form attribute or else the schema's default. It makes a
    // difference only in document-style units.
    bool qualified = true;
    // Set for a reference to an element named schema, which is kept as XML text. Its type stays
    // empty, so code that looks types up has to test this first.
    bool schemaRef = false;
};

// A named schema type. The kind decides which of the member groups below are filled. Aliases exist
// only while the schemas are read; resolveAliases() removes them, so naming and output deal with
// the other three kinds.
struct TypeDef
{
    enum Kind
    {
        Class,
        Array,
        Enum,
        Alias // a simple type that is not an enumeration: stands for its base type
    } kind = Class;
    QN xml;
    int order = 0;
    // classes
    bool hasBase = false;
    // Meaningful only when hasBase is set. It is a name, not a pointer, as the base may be
    // declared later or in another file.
    QN base;
    QList<FieldDef> fields;
    // A sequence that holds xs:any beside ordinary elements. The xs:any itself is left out, and
    // the class derives straight from TRemotable.
    bool dataset = false;
    // True if a global element has the type's own qualified name and is of this type. The unit
    // then gets a second class for the element, named by elementName.
    bool hasElement = false;
    // arrays
    QN itemType;
    // The XML name of each item: "item" for a SOAP-encoded array, otherwise the name of the one
    // repeated element.
    QString itemName;
    // enumerations: XML values and their identifiers
    QStringList values;
    // Runs parallel to values: entry i of both is the same value. The header writes these, the
    // source writes the XML texts, so the order must not differ.
    QStringList valueNames;
    // aliases
    QN aliasOf;
    // names in the unit
    QString cppName;
    // Stays empty for a type without an element class.
    QString elementName;
};

// A parameter or a result. In document style it comes from a field of the wrapper element, in rpc
// style from a message part, which can be neither optional nor nillable.
struct Param
{
    QString name;
    QN type;
    bool optional = false;
    bool nillable = false;
};

// An operation of a port type. The action stays empty when the binding names none, and result
// counts only when hasResult is set.
struct Method
{
    QString name;
    QList<Param> params;
    bool hasResult = false;
    Param result;
    QString action;
};

// A port type together with what its SOAP binding adds: the style, the namespace for the calls and
// the action template.
struct Interface
{
    QString name;
    QString cppName;
    bool document = false;
    QString ns;
    QList<Method> methods;
    // Kept apart from the template so that an interface without any action gets no action
    // registered.
    bool hasAction = false;
    QString actionTemplate;
};

// Holds the parsed document and the model for one run. Once naming begins, m_types must neither
// grow nor be reordered, as the claims and the declaration lists point into it.
class Generator
{
public:
    Generator(const QByteArray& wsdl, const UnitOptions& options) : m_options(options)
    {
        // Fills m_encoding as well, which ends up in the generated interface registration.
        m_root = ParseXml(wsdl, &m_encoding);
        if (m_root->ns != WsdlNs || m_root->name != QLatin1String("definitions"))
            fail(QStringLiteral("not a WSDL 1.1 document"));
        m_targetNs = m_root->attr(QStringLiteral("targetNamespace"));
        // The order counts: messages are read by looking up the wrapper elements and aliases found
        // in the schemas, and naming needs both the interfaces and the types.
        readSchemas();
        readInterfaces();
        nameTypes();
    }

    GeneratedUnit Generate()
    {
        // Fills the lists that both texts walk through. It appends to them, so Generate() is good
        // for one call per object.
        declarationOrder();
        return {header(), source()};
    }

private:
    // ---- reading --------------------------------------------------------------------------

    void readSchemas()
    {
        // A document without this section is accepted: its methods can still use the built-in
        // types.
        if (const XmlNode* types = m_root->first(QStringLiteral("types")))
            for (const XmlNode* schema : types->elements(QStringLiteral("schema")))
                readSchema(*schema, schema->attr(QStringLiteral("targetNamespace")),
                           m_options.documentDir);
        // Only after all schemas and the files they name are read, since an alias may point to a
        // type that comes later.
        resolveAliases();
        for (TypeDef& t : m_types)
            if (t.kind == TypeDef::Class) {
                // Done after reading because an element may stand before its type. An element Item
                // of type Item in one namespace gives an element class; an element Entry of type
                // Item gives none.
                auto it = m_elements.find(t.xml);
                t.hasElement = it != m_elements.end() && it->second == t.xml;
            }
    }

    // Sorts a schema's children into types, typed elements and wrappers. The namespace is a
    // parameter because an included file may take over that of its includer; dir is the folder
    // that relative locations start from.
    void readSchema(const XmlNode& schema, const QString& tns, const QString& dir)
    {
        // A missing attribute means unqualified, as in XML Schema. An element's own form attribute
        // overrides this in field().
        const bool qualified =
            schema.attr(QStringLiteral("elementFormDefault")) == QLatin1String("qualified");
        for (const auto& child : schema.children) {
            const QString name = child->attr(QStringLiteral("name"));
            if (child->name == QLatin1String("import") || child->name == QLatin1String("include")) {
                // An import that names just a namespace reads nothing. An include hands its own
                // namespace on, while an import passes an empty one, as the imported file belongs
                // to another namespace.
                if (child->has(QStringLiteral("schemaLocation")))
                    readSchemaFile(child->attr(QStringLiteral("schemaLocation")), dir,
                                   child->name == QLatin1String("include") ? tns : QString());
            } else if (child->name == QLatin1String("complexType")) {
                TypeDef t = complexType(*child, qualified);
                t.xml = {tns, name};
                t.order = m_order++;
                m_types.push_back(t);
            } else if (child->name == QLatin1String("simpleType")) {
                TypeDef t = simpleType(*child);
                t.xml = {tns, name};
                t.order = m_order++;
                m_types.push_back(t);
            } else if (child->name == QLatin1String("element")) {
                // A type attribute merely links the element to a named type. An inline complex
                // type makes it a wrapper, whose fields readMessage() turns into parameters. An
                // element with neither is passed over.
                if (child->has(QStringLiteral("type")))
                    m_elements[{tns, name}] = child->qname(QStringLiteral("type"));
                else if (const XmlNode* ct = child->first(QStringLiteral("complexType")))
                    m_wrappers[{tns, name}] = fieldsOf(*ct, qualified, name);
            }
        }
    }

    // A schema imported or included from a file beside the WSDL document (or below its folder);
    // an included schema without a target namespace takes the including one's.
    void readSchemaFile(const QString& location, const QString& dir, const QString& includerNs)
    {
        // Only relative file paths are followed; a web address or an absolute path is refused
        // before the disk is touched.
        if (location.contains(QLatin1String("://")) || QDir::isAbsolutePath(location))
            fail(QStringLiteral("schema location %1 is not a file beside the WSDL document")
                     .arg(location));
        if (m_options.documentDir.isEmpty())
            fail(QStringLiteral("schema location %1 cannot be followed: the WSDL document's "
                                "folder is not known")
                     .arg(location));
        // The canonical form resolves links and "..", so the comparison below is between real
        // locations and not between spellings.
        const QString root = QFileInfo(m_options.documentDir).canonicalFilePath();
        // Starts from dir and not from the root, because a nested schema gives locations relative
        // to itself. The result is empty if the file does not exist.
        const QString path = QFileInfo(QDir(dir).filePath(location)).canonicalFilePath();
        if (path.isEmpty())
            fail(QStringLiteral("schema %1 not found beside the WSDL document").arg(location));
        // The slash matters: with the root /w/svc, the file /w/svc2/a.xsd begins with the root's
        // text but not with the root plus a slash.
        if (!path.startsWith(root + QLatin1Char('/')))
            fail(QStringLiteral("schema location %1 leads outside the WSDL document's folder")
                     .arg(location));
        if (m_schemaFiles.contains(path))
            return;
        // Entered before the file is parsed, so that two schemas that import each other end at the
        // check above instead of recursing without end.
        m_schemaFiles.insert(path);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            fail(QStringLiteral("cannot read schema %1").arg(location));
        std::unique_ptr<XmlNode> schema = ParseXml(file.readAll(), nullptr);
        if (schema->ns != XsdNs || schema->name != QLatin1String("schema"))
            fail(QStringLiteral("%1 is not an XML schema").arg(location));
        const QString tns = schema->has(QStringLiteral("targetNamespace"))
                                ? schema->attr(QStringLiteral("targetNamespace"))
                                : includerNs;
        // Taken before the move below empties the pointer. The node keeps its address when the
        // list takes it over, so the reference stays valid.
        const XmlNode& node = *schema;
        m_schemaDocuments.push_back(std::move(schema));
        readSchema(node, tns, QFileInfo(path).absolutePath());
    }

    // An enumeration, or an alias of the simple type's base (a list or a union is text).
    static TypeDef simpleType(const XmlNode& st)
    {
        TypeDef t;
        t.kind = TypeDef::Alias;
        t.aliasOf = {XsdNs, QStringLiteral("string")};
        if (const XmlNode* r = st.first(QStringLiteral("restriction"))) {
            // With values the type becomes an enumeration and its base is dropped. With facets
            // alone, such as a maximum length, it is an alias of the base; without a base
            // attribute it stays text.
            for (const XmlNode* e : r->elements(QStringLiteral("enumeration")))
                t.values << e->attr(QStringLiteral("value"));
            if (!t.values.isEmpty())
                t.kind = TypeDef::Enum;
            else if (r->has(QStringLiteral("base")))
                t.aliasOf = r->qname(QStringLiteral("base"));
        }
        return t;
    }

    // Follows a chain of aliases: if Code stands for ShortText and that for xs:string, Code gives
    // xs:string. Any other name comes back unchanged, the built-in types included.
    QN resolved(QN name) const
    {
        // A chain can pass through each alias once at most, so with n aliases the end shows within
        // n + 1 turns. Reaching the limit means a circle.
        for (size_t hops = 0; hops <= m_aliases.size(); ++hops) {
            auto it = m_aliases.find(name);
            if (it == m_aliases.end())
                return name;
            name = it->second;
        }
        fail(QStringLiteral("simple type %1 is derived from itself").arg(name.second));
    }

    // Every reference to an alias stands for the type it finally names.
    void resolveAliases()
    {
        // All aliases are gathered before any is resolved, so their order in the document does not
        // matter. The map is kept afterwards, because readMessage() resolves the types of rpc
        // parts with it.
        for (const TypeDef& t : m_types)
            if (t.kind == TypeDef::Alias)
                m_aliases[t.xml] = t.aliasOf;
        auto resolve = [this](const QN& name) { return resolved(name); };
        auto resolveFields = [&resolve](QList<FieldDef>& fields) {
            for (FieldDef& f : fields)
                if (!f.schemaRef)
                    f.type = resolve(f.type);
        };
        for (TypeDef& t : m_types) {
            resolveFields(t.fields);
            if (t.kind == TypeDef::Array)
                t.itemType = resolve(t.itemType);
        }
        // Wrapper fields are not part of m_types and need their own pass, or document-style
        // parameters would still name aliases that no longer exist.
        for (auto& [name, fields] : m_wrappers)
            resolveFields(fields);
        // Removing entries moves those behind them, so pointers into m_types may be taken only
        // after this point.
        std::erase_if(m_types, [](const TypeDef& t) { return t.kind == TypeDef::Alias; });
    }

    // Reads one element declaration; owner serves the error texts only. Without a type attribute
    // the field is text, unless an inline simple type names a base.
    static FieldDef field(const XmlNode& e, bool qualified, const QString& owner)
    {
        FieldDef f;
        if (e.has(QStringLiteral("ref"))) {
            const QN ref = e.qname(QStringLiteral("ref"));
            if (ref.second != QLatin1String("schema"))
                fail(QStringLiteral("element reference %1 in %2 is not supported")
                         .arg(ref.second, owner));
            f.name = QStringLiteral("schema");
            // Returns early with an empty type and the default flags; the occurrence attributes of
            // a reference are not read.
            f.schemaRef = true;
            return f;
        }
        f.name = e.attr(QStringLiteral("name"));
        f.type = e.qname(QStringLiteral("type"));
        if (!e.has(QStringLiteral("type"))) {
            f.type = {XsdNs, QStringLiteral("string")};
            if (e.first(QStringLiteral("complexType")))
                fail(QStringLiteral("element %1 of %2 has an anonymous complex type; the units "
                                    "hold named types only")
                         .arg(f.name, owner));
            if (const XmlNode* st = e.first(QStringLiteral("simpleType"))) {
                const XmlNode* r = st->first(QStringLiteral("restriction"));
                if (r && r->has(QStringLiteral("base")))
                    f.type = r->qname(QStringLiteral("base")); // its values are text of the base
            }
        }
        f.optional = e.attr(QStringLiteral("minOccurs")) == QLatin1String("0");
        f.nillable = e.attr(QStringLiteral("nillable")) == QLatin1String("true");
        // Any number but 1 and 0 makes the field a list, "unbounded" and "5" alike, and the limit
        // itself is not kept. A missing attribute means a single value.
        f.unbounded = e.has(QStringLiteral("maxOccurs")) &&
                      e.attr(QStringLiteral("maxOccurs")) != QLatin1String("1") &&
                      e.attr(QStringLiteral("maxOccurs")) != QLatin1String("0");
        f.qualified = e.has(QStringLiteral("form"))
                          ? e.attr(QStringLiteral("form")) == QLatin1String("qualified")
                          : qualified;
        return f;
    }

    // The elements of a content model: those of a choice, or of an optional group, are optional.
    static void particles(const XmlNode& group, bool qualified, bool optional, const QString& owner,
                          QList<FieldDef>& fields)
    {
        for (const auto& c : group.children) {
            const QString& kind = c->name;
            // Being optional is passed down: an element that is required within a sequence with
            // minOccurs 0 comes out optional. For an element itself the incoming flag is used, as
            // field() has read its own minOccurs already.
            const bool groupOptional =
                optional || c->attr(QStringLiteral("minOccurs")) == QLatin1String("0");
            if (kind == QLatin1String("element")) {
                FieldDef f = field(*c, qualified, owner);
                f.optional = f.optional || optional;
                fields.append(f);
            } else if (kind == QLatin1String("sequence") || kind == QLatin1String("all")) {
                particles(*c, qualified, groupOptional, owner, fields);
            } else if (kind == QLatin1String("choice")) {
                // Only one branch of a choice is present in a message, so each of its elements
                // must be able to be absent.
                particles(*c, qualified, true, owner, fields);
            } else if (kind == QLatin1String("any")) {
                // The dataset form never gets here, as complexType() handles it earlier. Children
                // of other kinds, such as annotations, are passed over.
                fail(QStringLiteral("xs:any in %1 is not supported").arg(owner));
            } else if (kind == QLatin1String("group")) {
                fail(QStringLiteral("group reference %1 in %2 is not supported")
                         .arg(c->attr(QStringLiteral("ref")), owner));
            }
        }
    }

    // The fields of a complex type (or of its extension); attributes are refused, as the units
    // read and write elements only.
    static QList<FieldDef> fieldsOf(const XmlNode& ct, bool qualified, const QString& owner)
    {
        // Takes the top level of a type and leaves nested groups to particles(). For an extension
        // it gives the added fields alone; those of the base come through C++ inheritance.
        QList<FieldDef> fields;
        for (const auto& c : ct.children) {
            const QString& kind = c->name;
            if (kind == QLatin1String("sequence") || kind == QLatin1String("all")) {
                particles(*c, qualified, c->attr(QStringLiteral("minOccurs")) == QLatin1String("0"),
                          owner, fields);
            } else if (kind == QLatin1String("choice")) {
                particles(*c, qualified, true, owner, fields);
            } else if (kind == QLatin1String("attribute") ||
                       kind == QLatin1String("attributeGroup")) {
                // A reference to an attribute has no name of its own, so the message shows the ref
                // instead.
                fail(QStringLiteral("attribute %1 of %2 is not supported; the units hold elements "
                                    "only")
                         .arg(c->has(QStringLiteral("name")) ? c->attr(QStringLiteral("name"))
                                                             : c->attr(QStringLiteral("ref")),
                              owner));
            } else if (kind == QLatin1String("simpleContent")) {
                fail(QStringLiteral("simple content of %1 is not supported").arg(owner));
            } else if (kind == QLatin1String("group")) {
                fail(QStringLiteral("group reference %1 in %2 is not supported")
                         .arg(c->attr(QStringLiteral("ref")), owner));
            }
        }
        return fields;
    }

    // Tries the special forms before the general one: extension, SOAP-encoded array, dataset, and
    // last a plain class, which may still turn out to be an array. The dataset has to come before
    // fieldsOf(), which refuses xs:any.
    TypeDef complexType(const XmlNode& ct, bool qualified)
    {
        TypeDef t;
        const QString name = ct.attr(QStringLiteral("name"));
        if (const XmlNode* cc = ct.first(QStringLiteral("complexContent"))) {
            if (const XmlNode* ext = cc->first(QStringLiteral("extension"))) {
                t.hasBase = true;
                t.base = ext->qname(QStringLiteral("base"));
                t.fields = fieldsOf(*ext, qualified, name);
                return t;
            }
            if (const XmlNode* r = cc->first(QStringLiteral("restriction"))) {
                // The SOAP-encoded array is the one restriction the units can hold; its item type
                // stands in an attribute, not in elements.
                if (r->qname(QStringLiteral("base")) != QN{SoapEncNs, QStringLiteral("Array")})
                    fail(QStringLiteral("restriction of %1 is not supported").arg(name));
                t.kind = TypeDef::Array;
                t.itemName = QStringLiteral("item");
                for (const XmlNode* a : r->elements(QStringLiteral("attribute"))) {
                    // The value is a prefixed name inside ordinary text, which the XML parser does
                    // not resolve, so prefix and name are taken apart by hand below.
                    const QString arrayType =
                        a->attributes.value(WsdlNs, QStringLiteral("arrayType")).toString();
                    if (arrayType.isEmpty())
                        continue;
                    // "tns:Item[]" gives "Item[]" here. The bracket is at 4 of 6, so the next line
                    // chops 2 characters and leaves "Item". With no bracket the position is -1,
                    // the whole text goes, and the check after the loop reports the array.
                    QString local = arrayType.section(QLatin1Char(':'), -1);
                    local.chop(local.size() - local.indexOf(QLatin1Char('[')));
                    const QString prefix = arrayType.contains(QLatin1Char(':'))
                                               ? arrayType.section(QLatin1Char(':'), 0, 0)
                                               : QString();
                    // An unprefixed name is looked up with the empty prefix, that is, in the
                    // default namespace in force at this attribute.
                    t.itemType = {a->resolvePrefix(prefix), local};
                }
                if (t.itemType.second.isEmpty())
                    fail(QStringLiteral("array %1 names no item type").arg(name));
                return t;
            }
        }
        const XmlNode* sequence = ct.first(QStringLiteral("sequence"));
        // Both are needed: a sequence with xs:any alone falls through to fieldsOf() and is refused
        // there.
        if (sequence && sequence->first(QStringLiteral("any")) &&
            sequence->first(QStringLiteral("element"))) {
            t.dataset = true;
            for (const XmlNode* e : sequence->elements(QStringLiteral("element")))
                t.fields.append(field(*e, qualified, name));
            return t;
        }
        if (ct.first(QStringLiteral("simpleContent")))
            fail(QStringLiteral("simple content of %1 is not supported").arg(name));
        t.fields = fieldsOf(ct, qualified, name);
        // The name alone does not decide. ArrayOfItem with one repeated element Item becomes a
        // QList, but with a second field it has to stay a class to keep both.
        if (name.startsWith(QLatin1String("ArrayOf")) && t.fields.size() == 1 &&
            t.fields.first().unbounded) {
            t.kind = TypeDef::Array;
            t.itemType = t.fields.first().type;
            t.itemName = t.fields.first().name;
            t.fields.clear();
        }
        return t;
    }

    // Looks through the direct children of the document's root by local name, ignoring the
    // namespace. It fails instead of returning null, so callers dereference the result at once.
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
            // WSDL and SOAP both have an element called binding; the namespace tells the inner
            // one, which holds the style, from the outer.
            const XmlNode* soapBinding = nullptr;
            if (binding)
                for (const auto& c : binding->children)
                    if (c->ns == SoapBindingNs && c->name == QLatin1String("binding"))
                        soapBinding = c.get();
            // Document is the default style of a SOAP binding, so a missing attribute counts as
            // document. Without a SOAP binding the interface is treated as rpc.
            intf.document =
                soapBinding && soapBinding->attr(QStringLiteral("style")) != QLatin1String("rpc");
            // The default, which readBindingOperation() replaces for rpc when the SOAP body names
            // a namespace.
            intf.ns = m_targetNs;
            for (const XmlNode* op : portType->elements(QStringLiteral("operation"))) {
                Method m;
                m.name = op->attr(QStringLiteral("name"));
                if (binding && soapBinding)
                    readBindingOperation(*binding, m, intf);
                // Input and output may each be missing: a one-way operation has no output and
                // therefore ends up without a result.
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
                // For a method GetItem, the action urn:x/GetItem loses its last 7 characters and
                // becomes urn:x/%operationName%. An action that does not end in the method's name
                // is kept as it is.
                const QString t = m.action.endsWith(m.name)
                                      ? m.action.left(m.action.size() - m.name.size()) +
                                            QStringLiteral("%operationName%")
                                      : m.action;
                // An interface registers a single template, and the first method with an action
                // supplies it.
                if (!intf.hasAction) {
                    intf.hasAction = true;
                    intf.actionTemplate = t;
                }
            }
            m_interfaces.append(intf);
        }
    }

    // Finds the binding's entry for the method by name and takes from it what the port type lacks:
    // the action and, for rpc, the namespace.
    void readBindingOperation(const XmlNode& binding, Method& m, Interface& intf)
    {
        for (const XmlNode* bop : binding.elements(QStringLiteral("operation"))) {
            if (bop->attr(QStringLiteral("name")) != m.name)
                continue;
            for (const auto& c : bop->children) {
                if (c->ns == SoapBindingNs && c->name == QLatin1String("operation"))
                    m.action = c->attr(QStringLiteral("soapAction"));
                // Only the body of the input is looked at. A document-style interface keeps the
                // target namespace, whatever the body says.
                if (c->name == QLatin1String("input"))
                    for (const auto& body : c->children)
                        if (body->ns == SoapBindingNs && body->name == QLatin1String("body") &&
                            body->has(QStringLiteral("namespace")) && !intf.document)
                            intf.ns = body->attr(QStringLiteral("namespace"));
            }
        }
    }

    // In document style a part names a wrapper element, and the wrapper's fields become the
    // parameters: one part whose wrapper holds id and lang gives two. In rpc style each part is
    // itself a parameter.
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
                // Parts are read after resolveAliases() has run, so their types are resolved here;
                // wrapper fields have been already.
                params.append({part->attr(QStringLiteral("name")),
                               resolved(part->qname(QStringLiteral("type"))), false, false});
            }
        }
        if (!output) {
            m.params = params;
        } else if (!params.isEmpty()) {
            // The first output value becomes the result. An empty response leaves hasResult false,
            // and the method is then described with std::nullopt.
            m.hasResult = true;
            m.result = params.first();
        }
    }

    // ---- naming ---------------------------------------------------------------------------

    static bool isKeyword(const QString& name)
    {
        // Besides the language's keywords this holds words with a meaning in some places only,
        // such as final and module, and Qt's macros such as slots and emit, which would break a
        // unit that includes Qt headers. Case counts: Class is free, class is not.
        static const QSet<QString> keywords = {"alignas",       "alignof",     "and",
                                               "and_eq",        "asm",         "auto",
                                               "bitand",        "bitor",       "bool",
                                               "break",         "case",        "catch",
                                               "char",          "char8_t",     "char16_t",
                                               "char32_t",      "class",       "compl",
                                               "concept",       "const",       "consteval",
                                               "constexpr",     "constinit",   "const_cast",
                                               "continue",      "co_await",    "co_return",
                                               "co_yield",      "decltype",    "default",
                                               "delete",        "do",          "double",
                                               "dynamic_cast",  "else",        "enum",
                                               "explicit",      "export",      "extern",
                                               "false",         "float",       "for",
                                               "friend",        "goto",        "if",
                                               "inline",        "int",         "long",
                                               "mutable",       "namespace",   "new",
                                               "noexcept",      "not",         "not_eq",
                                               "nullptr",       "operator",    "or",
                                               "or_eq",         "private",     "protected",
                                               "public",        "register",    "reinterpret_cast",
                                               "requires",      "return",      "short",
                                               "signed",        "sizeof",      "static",
                                               "static_assert", "static_cast", "struct",
                                               "switch",        "template",    "this",
                                               "thread_local",  "throw",       "true",
                                               "try",           "typedef",     "typeid",
                                               "typename",      "union",       "unsigned",
                                               "using",         "virtual",     "void",
                                               "volatile",      "wchar_t",     "while",
                                               "xor",           "xor_eq",      "final",
                                               "override",      "import",      "module",
                                               "signals",       "slots",       "emit",
                                               "foreach",       "forever"};
        return keywords.contains(name);
    }

    // A C++ identifier for an XML name: other characters become '_', a leading digit gets a '_'
    // before it, a keyword one after it.
    static QString identifier(QString name)
    {
        // Letters outside ASCII are replaced too, so "Código" gives "C_digo". Different names can
        // meet in one result, as a-b and a.b both give a_b; settling that is left to the callers.
        for (QChar& c : name)
            if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('_'))
                c = QLatin1Char('_');
        // Tested after the replacement: "2nd-item" is "2nd_item" by now and becomes "_2nd_item".
        // An empty name becomes "_".
        if (name.isEmpty() || name.front().isDigit())
            name.prepend(QLatin1Char('_'));
        if (isKeyword(name))
            name.append(QLatin1Char('_'));
        return name;
    }

    // The wanted name if free, else the wanted name numbered on from 2.
    static QString unique(const QString& wanted, QSet<QString>& used)
    {
        // With Item taken, the result is Item2, and the next call gives Item3, because each name
        // handed out is entered in used.
        QString name = wanted;
        for (int n = 2; used.contains(name); ++n)
            name = wanted + QString::number(n);
        used.insert(name);
        return name;
    }

    // Type names: the types of one XML name (over every namespace) in declaration order, each
    // type with an element followed by its element class. The plain name goes to the first
    // element class (to the first type when there is none); the others are numbered on from 2 in
    // that order, so a type with an element of a later namespace can be Protocolos3 beside an
    // element class Protocolos.
    void nameTypes()
    {
        // Names that the unit or its headers already use. A schema type called Initialize would
        // clash with the generated function, so it comes out as Initialize2.
        QSet<QString> used = {QStringLiteral("Initialize"), QStringLiteral("Finalize"),
                              QStringLiteral("typeinfo"),   QStringLiteral("TRemotable"),
                              QStringLiteral("TXSDecimal"), QStringLiteral("TXSDateTime")};
        // Interfaces choose first, as each has a function of its name in the same namespace as the
        // classes. A type that wants the same name is then numbered.
        for (Interface& intf : m_interfaces) {
            intf.cppName = unique(identifier(intf.name), used);
        }
        // A wish for a name, either by the type's class or by its element class; element tells
        // which of the two name members receives it.
        struct Claim
        {
            TypeDef* type;
            bool element;
        };
        // The vector keeps the groups in the order in which the types were read, and the map finds
        // a group's index by name. The map alone would go through them alphabetically.
        std::vector<std::pair<QString, std::vector<Claim>>> groups;
        std::map<QString, size_t> groupOf;
        for (TypeDef& t : m_types) {
            // Grouped by identifier and not by XML name, since two names that differ in XML can be
            // the same in C++.
            const QString key = identifier(t.xml.second);
            auto [it, fresh] = groupOf.emplace(key, groups.size());
            if (fresh)
                groups.push_back({key, {}});
            auto& claims = groups[it->second].second;
            // The type's claim goes before that of its element, which fixes who gets the lower
            // number.
            claims.push_back({&t, false});
            if (t.kind == TypeDef::Class && t.hasElement)
                claims.push_back({&t, true});
        }
        auto assign = [](const Claim& c, const QString& name) {
            (c.element ? c.type->elementName : c.type->cppName) = name;
        };
        // First pass: the plain names of all groups are given out before any number. A type really
        // called Item2 thus keeps its name, and a second Item moves on to Item3.
        std::vector<const Claim*> plain(groups.size(), nullptr);
        for (size_t g = 0; g < groups.size(); ++g) {
            const auto& [key, claims] = groups[g];
            plain[g] = &claims.front();
            for (const Claim& c : claims)
                if (c.element) {
                    plain[g] = &c;
                    break;
                }
            if (!used.contains(key)) {
                used.insert(key);
                assign(*plain[g], key);
            } else {
                // Something else has the name, an interface for instance. Null makes the second
                // pass number all claims of the group.
                plain[g] = nullptr;
            }
        }
        for (size_t g = 0; g < groups.size(); ++g) {
            const auto& [key, claims] = groups[g];
            QString name;
            // Two namespaces each with a type Item and its element: the first element class has
            // Item already, so the first type becomes Item2, the second type Item3 and its element
            // class Item4.
            for (const Claim& c : claims) {
                if (&c == plain[g])
                    continue;
                int n = 2;
                do
                    name = key + QString::number(n++);
                while (used.contains(name));
                used.insert(name);
                assign(c, name);
            }
        }
        for (TypeDef& t : m_types) {
            if (t.kind == TypeDef::Enum) {
                // The generated enumerations are scoped, so a value needs to be unique within its
                // own type only.
                QSet<QString> values;
                for (const QString& v : t.values)
                    t.valueNames << unique(identifier(v), values);
            }
            // Comes after the loops above because a member must avoid the final names of both
            // classes.
            nameFields(t);
        }
    }

    // Member names: valid identifiers, unique in the class, never the class's own name nor a name
    // the property macros or the base class give.
    static void nameFields(TypeDef& t)
    {
        QSet<QString> used = {t.cppName, QStringLiteral("ClassInfo"), QStringLiteral("ClassType"),
                              QStringLiteral("XSKind"), QStringLiteral("FreeOwned")};
        if (!t.elementName.isEmpty())
            used.insert(t.elementName);
        for (FieldDef& f : t.fields) {
            QString wanted = identifier(f.name);
            // The property macros make further members out of each name: for Foo they are SetFoo,
            // Foo_Specified and FFoo. All four must be free. Of two fields a-b and a_b, the first
            // becomes a_b and the second a_b_.
            while (used.contains(wanted) || used.contains(QStringLiteral("Set") + wanted) ||
                   used.contains(wanted + QStringLiteral("_Specified")) ||
                   used.contains(QStringLiteral("F") + wanted))
                wanted.append(QLatin1Char('_'));
            f.cppName = wanted;
            used << wanted << QStringLiteral("Set") + wanted
                 << wanted + QStringLiteral("_Specified") << QStringLiteral("F") + wanted;
        }
    }

    // Null means that the document declares no such type, which is also the answer for built-in
    // types and no error in itself. The pointer is valid as long as m_types is unchanged.
    const TypeDef* type(const QN& name) const
    {
        for (const TypeDef& t : m_types)
            if (t.xml == name)
                return &t;
        return nullptr;
    }

    // For places where nothing but a class will do; an array or an enumeration of that name fails
    // like an unknown one.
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

    // Empty for names outside the XSD and SOAP encoding namespaces, which must then be types of
    // the document. A built-in name missing from the table, such as date or token, is held as
    // text; rpc decides only which text kind it gets.
    std::optional<Scalar> scalar(const QN& type, bool rpc) const
    {
        if (type.first != XsdNs && type.first != SoapEncNs)
            return std::nullopt;
        // A star marks a value held as an object, and owns() goes by it. xs:float shares the C++
        // type of xs:double.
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

    // Whether the class or one of its bases has a member of this name.
    bool hasMember(const TypeDef& owner, const QString& name) const
    {
        // Climbs from the class to its bases and stops at a dataset, which has TRemotable as its
        // base. The level count bounds the walk even if the bases formed a circle.
        const TypeDef* t = &owner;
        for (int level = 0; t && level <= int(m_types.size()); ++level) {
            for (const FieldDef& f : t->fields)
                if (f.cppName == name)
                    return true;
            t = t->hasBase && !t->dataset ? type(t->base) : nullptr;
        }
        return false;
    }

    // A field's type in the class body; a type that a member of the class shares its name with
    // is qualified, as the member's name would change its meaning there.
    QString cppType(const FieldDef& f, const TypeDef& owner) const
    {
        QString item;
        // Tested first, as such a field has no type name to look up.
        if (f.schemaRef)
            return QStringLiteral("QString");
        if (auto s = scalar(f.type, !m_document)) {
            item = s->cpp;
        } else if (const TypeDef* t = type(f.type)) {
            item = t->cppName;
            if (hasMember(owner, t->cppName))
                item = QStringLiteral("::%1::%2").arg(ns(), t->cppName);
            // Classes are held by pointer, arrays and enumerations by value. A repeated field of
            // class Item therefore becomes QList<Item*>.
            if (t->kind == TypeDef::Class)
                item += QLatin1Char('*');
        } else {
            fail(QStringLiteral("type %1 of %2 not found").arg(f.type.second, f.name));
        }
        return f.unbounded ? QStringLiteral("QList<%1>").arg(item) : item;
    }

    // The bits agree with the names in flagText(), and the two must change together. A field that
    // is optional and nillable gives 1 | 4 = 5, written as ioOptional | ioNillable.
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
        // Whether elements are qualified is recorded for document-style units only.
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
        // The generated call needs some argument here, so no flags are written as 0.
        return parts.isEmpty() ? QStringLiteral("0") : parts.join(QStringLiteral(" | "));
    }

    // Writes a field's entry for SOAP_DEFINE_CLASS. If the C++ name equals the XML name, a macro
    // makes both from one word. Otherwise the two are given separately: an element named class has
    // "class" as its text and Fclass_ as its member.
    QString propEntry(const FieldDef& f) const
    {
        QString entry;
        if (f.cppName == f.name)
            entry =
                QStringLiteral("%1(%2, %3)")
                    .arg(f.optional ? QStringLiteral("SOAP_PROP") : QStringLiteral("SOAP_FIELD"),
                         f.name, flagText(flags(f)));
        else // the member's name differs from the XML name, which the property keeps
            entry = QStringLiteral("soap::MakeProp(%1, &Self::F%2, %3, %4)")
                        .arg(QStringLiteral("\"%1\"").arg(f.name), f.cppName,
                             f.optional ? QStringLiteral("&Self::F%1_Specified").arg(f.cppName)
                                        : QStringLiteral("static_cast<bool Self::*>(nullptr)"),
                             flagText(flags(f)));
        // Returns before the type lookups, which have nothing to go by for such a field.
        if (f.schemaRef)
            return entry + QStringLiteral(".Xml()");
        if (auto s = scalar(f.type, !m_document)) {
            if (s->kind == QLatin1String("WideText") && !f.unbounded)
                entry += QStringLiteral(".Wide()");
        } else if (const TypeDef* t = type(f.type); t && t->kind != TypeDef::Class) {
            // An array or an enumeration needs its type information to be read and written, so the
            // entry names the function that returns it. A class field gets no such addition.
            entry += QStringLiteral(".WithType(&typeinfo::%1())").arg(t->cppName);
        }
        return entry;
    }

    QString paramType(const QN& name) const
    {
        // Decimals and date-times are simple types in XML but objects in C++, so they are picked
        // out before the general scalar case.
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

    // The unit's declarations: arrays and enumerations by name; classes by name with each base
    // before the classes derived from it. Registration follows the same order.
    void declarationOrder()
    {
        std::vector<const TypeDef*> classes;
        // With the aliases gone, whatever is not a class is an array or an enumeration.
        for (const TypeDef& t : m_types)
            (t.kind == TypeDef::Class ? classes : m_declaredTypes).push_back(&t);
        auto byName = [](const TypeDef* a, const TypeDef* b) { return a->cppName < b->cppName; };
        std::sort(m_declaredTypes.begin(), m_declaredTypes.end(), byName);
        std::sort(classes.begin(), classes.end(), byName);
        QSet<QString> done;
        // Each pass takes the classes whose base is already placed. If Alpha derives from Beta,
        // the first pass skips Alpha and places Beta, and the second places Alpha.
        while (!classes.empty()) {
            const size_t before = classes.size();
            for (auto it = classes.begin(); it != classes.end();) {
                // A base that is not a class of the document fails here, through classOf(), before
                // any text is written.
                const QString base = baseName(**it);
                if (base != QLatin1String("TRemotable") && !done.contains(base)) {
                    ++it;
                    continue;
                }
                m_declaredClasses.push_back(*it);
                done.insert((*it)->cppName);
                it = classes.erase(it);
            }
            // A pass that places nothing would repeat forever: each class left waits for another
            // that is also left.
            if (classes.size() == before)
                fail(QStringLiteral("classes derive from each other in a circle"));
        }
    }

    QString baseName(const TypeDef& t) const
    {
        // A dataset gets TRemotable even if a base were set, in line with hasMember(), which does
        // not climb past it either.
        if (t.dataset || !t.hasBase)
            return QStringLiteral("TRemotable");
        return classOf(t.base).cppName;
    }

    // ---- output ---------------------------------------------------------------------------

    QString ns() const
    {
        // Besides the namespace this is the name of the header that the generated source includes,
        // so the header has to be saved under it.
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
        // Forward declarations come first because lists and members refer to classes by pointer,
        // in any order.
        for (const TypeDef* t : m_declaredClasses) {
            h << QStringLiteral("class %1;").arg(t->cppName);
            if (t->hasElement)
                h << QStringLiteral("class %1;").arg(t->elementName);
        }
        h << QString();
        // Before the classes, whose members use these types by value.
        for (const TypeDef* t : m_declaredTypes) {
            if (t->kind == TypeDef::Enum) {
                h << QStringLiteral("enum class %1 { %2 };")
                         .arg(t->cppName, t->valueNames.join(QStringLiteral(", ")));
                continue;
            }
            QString item;
            // Items can be built-in types or classes. Any other item type, such as an enumeration,
            // is refused by classOf().
            if (auto s = scalar(t->itemType, !m_document))
                item = s->cpp;
            else
                item = classOf(t->itemType).cppName + QLatin1Char('*');
            h << QStringLiteral("using %1 = QList<%2>;").arg(t->cppName, item);
        }
        // The functions have the same names as the types they describe; a namespace of their own
        // keeps the two apart.
        h << QString() << QStringLiteral("namespace typeinfo {");
        for (const TypeDef* t : m_declaredTypes)
            h << QStringLiteral("const TTypeInfo& %1();").arg(t->cppName);
        h << QStringLiteral("} // namespace typeinfo") << QString();
        for (const TypeDef* t : m_declaredClasses)
            writeClass(h, *t, baseName(*t));
        for (const Interface& intf : m_interfaces)
            h << QStringLiteral("const TIntfMetaData& %1();").arg(intf.cppName);
        h << QString() << QStringLiteral("void Initialize();") << QStringLiteral("void Finalize();")
          << QString() << QStringLiteral("} // namespace %1").arg(ns());
        return h.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }

    // Writes the class of the type and, if it has an element, a second class for it. That one
    // derives from the first and adds nothing, except for a dataset, whose element class stands
    // alone and repeats the fields.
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
                          cppType(f, t), f.cppName);
        h << QStringLiteral("};") << QString();
        if (!t.hasElement)
            return;
        h << QStringLiteral("class %1 : public %2")
                 .arg(t.elementName, t.dataset ? QStringLiteral("TRemotable") : t.cppName)
          << QStringLiteral("{") << QStringLiteral("    SOAP_REMOTABLE(%1)").arg(t.elementName);
        if (t.dataset)
            for (const FieldDef& f : t.fields)
                h << QStringLiteral("    SOAP_REQUIRED(%1, %2)").arg(cppType(f, t), f.cppName);
        h << QStringLiteral("};") << QString();
    }

    // Object, date-time, decimal and object-array properties are freed by the class.
    bool owns(const TypeDef& t) const
    {
        for (const FieldDef& f : t.fields) {
            if (f.schemaRef)
                continue;
            // The rpc argument is of no consequence here: it changes the kind of a text, while
            // this looks at the C++ type alone.
            if (auto s = scalar(f.type, false)) {
                if (s->cpp.endsWith(QLatin1Char('*')))
                    return true;
                continue;
            }
            // A list of plain values frees itself, but a QList<Item*> does not free what it points
            // to, so an array counts when its items are classes.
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
        // Each generated function keeps its information in a static local, made at the first call,
        // so the order in which units are initialized does not matter.
        for (const TypeDef* t : m_declaredTypes) {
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
        for (const TypeDef* t : m_declaredClasses) {
            // The macro takes the class, its base and then one entry per field, for example
            // SOAP_DEFINE_CLASS(Item2, TRemotable, SOAP_FIELD(id, 0)).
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
        // The counter and the register functions go into an unnamed namespace, so that several
        // generated units can be linked into one program.
        c << QStringLiteral("namespace {") << QString() << QStringLiteral("int initCount = 0;")
          << QString();
        c << QStringLiteral("void registerInterfaces()") << QStringLiteral("{")
          << QStringLiteral("    TInvokableClassRegistry& inv = InvRegistry();");
        for (const Interface& intf : m_interfaces)
            writeInterfaceRegistration(c, intf);
        c << QStringLiteral("}") << QString();
        c << QStringLiteral("void registerTypes()") << QStringLiteral("{")
          << QStringLiteral("    TRemotableClassRegistry& reg = RemClassRegistry();");
        for (const TypeDef* t : m_declaredTypes)
            c << QStringLiteral("    reg.RegisterXSInfo(typeinfo::%1(), %2, %3);")
                     .arg(t->cppName, lit(t->xml.first),
                          lit(t->xml.second == t->cppName ? t->cppName : t->xml.second));
        // The XML name is added as a fourth argument when the C++ name differs from it, and also
        // for a type with an element. A class Item2 made for the type Item is registered with both
        // names.
        for (const TypeDef* t : m_declaredClasses) {
            if (t->hasElement)
                c << QStringLiteral("    reg.RegisterXSClass(%1::ClassInfo(), %2, %3, %4);")
                         .arg(t->cppName, lit(t->xml.first), lit(t->cppName), lit(t->xml.second));
            else if (t->cppName == t->xml.second)
                c << QStringLiteral("    reg.RegisterXSClass(%1::ClassInfo(), %2, %3);")
                         .arg(t->cppName, lit(t->xml.first), lit(t->cppName));
            else
                c << QStringLiteral("    reg.RegisterXSClass(%1::ClassInfo(), %2, %3, %4);")
                         .arg(t->cppName, lit(t->xml.first), lit(t->cppName), lit(t->xml.second));
            // Lists need the name of their item elements as well. For a repeated field that is the
            // field's own XML name, for an array type its itemName; other fields get no line.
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
        // Calls are counted: the first registers and later ones only raise the count, so two users
        // of a unit can each call it.
        c << QStringLiteral("void Initialize()") << QStringLiteral("{")
          << QStringLiteral("    if (initCount++ > 0)") << QStringLiteral("        return;")
          << QStringLiteral("    registerInterfaces();") << QStringLiteral("    registerTypes();")
          << QStringLiteral("}") << QString();
        // Undoes the registration when the last user is done. The test for 0 comes before the
        // decrement, so a surplus call cannot make the count negative.
        c << QStringLiteral("void Finalize()") << QStringLiteral("{")
          << QStringLiteral("    if (initCount == 0 || --initCount > 0)")
          << QStringLiteral("        return;");
        for (const Interface& intf : m_interfaces)
            c << QStringLiteral("    InvRegistry().UnRegisterInterface(%1());").arg(intf.cppName);
        for (const TypeDef* t : m_declaredTypes)
            c << QStringLiteral("    RemClassRegistry().UnRegisterXSInfo(typeinfo::%1());")
                     .arg(t->cppName);
        for (const TypeDef* t : m_declaredClasses) {
            c << QStringLiteral("    RemClassRegistry().UnRegisterXSClass(%1::ClassInfo());")
                     .arg(t->cppName);
            if (t->hasElement)
                c << QStringLiteral("    RemClassRegistry().UnRegisterXSClass(%1::ClassInfo());")
                         .arg(t->elementName);
        }
        c << QStringLiteral("}") << QString() << QStringLiteral("} // namespace %1").arg(ns());
        return c.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }

    // A GUID from the options wins. Otherwise it is hashed from the target namespace and the
    // interface's XML name, so the same document gives the same GUID on each run; a random one
    // would change the unit every time.
    QString guidOf(const QString& intf) const
    {
        if (m_options.guids.contains(intf))
            return m_options.guids.value(intf);
        const QUuid base(QStringLiteral("{6ba7b811-9dad-11d1-80b4-00c04fd430c8}")); // URL namespace
        return QUuid::createUuidV5(base, m_targetNs + intf).toString(QUuid::WithBraces).toUpper();
    }

    void writeInterface(QStringList& c, const Interface& intf)
    {
        c << QStringLiteral("const TIntfMetaData& %1()").arg(intf.cppName) << QStringLiteral("{")
          << QStringLiteral("    static const TIntfMetaData intf(")
          << QStringLiteral("        %1, QUuid(%2), %3,")
                 .arg(lit(intf.name), lit(guidOf(intf.name)), lit(m_options.unitName))
          << QStringLiteral("        {");
        // Methods and parameters appear under their XML names, as texts, so they need no C++
        // identifiers.
        for (const Method& m : intf.methods) {
            QStringList params;
            for (const Param& p : m.params)
                params << QStringLiteral("{%1, %2}").arg(lit(p.name), paramType(p.type));
            // Each entry ends in a comma, the last one too, which C++ allows in a braced list.
            c << QStringLiteral("            {%1, {%2}, %3},")
                     .arg(lit(m.name), params.join(QStringLiteral(", ")),
                          m.hasResult ? paramType(m.result.type) : QStringLiteral("std::nullopt"));
        }
        c << QStringLiteral("        });") << QStringLiteral("    return intf;")
          << QStringLiteral("}") << QString();
    }

    void writeInterfaceRegistration(QStringList& c, const Interface& intf)
    {
        const QString i = intf.cppName + QStringLiteral("()");
        c << QStringLiteral("    inv.RegisterInterface(%1, %2, %3);")
                 .arg(i, lit(intf.ns), lit(m_encoding));
        if (intf.hasAction)
            c << QStringLiteral("    inv.RegisterDefaultSOAPAction(%1, %2);")
                     .arg(i, lit(intf.actionTemplate));
        // The rest describes document-style calls; an rpc interface needs no more than the lines
        // above.
        if (!intf.document)
            return;
        c << QStringLiteral("    inv.RegisterInvokeOptions(%1, ioDocument);").arg(i);
        for (const Method& m : intf.methods) {
            if (m.hasResult) {
                // The same bits as in flags(). A result has no more than these two of them.
                const int flags = (m.result.optional ? 1 : 0) | (m.result.nillable ? 4 : 0);
                c << QStringLiteral("    inv.RegisterMethodInfo(%1, %2, %3, %4);")
                         .arg(i, lit(m.name),
                              lit(QStringLiteral("[ReturnName=\"%1\"]").arg(m.result.name)),
                              flagText(flags));
            }
            // The result joins the parameters so that its item name or namespace is registered as
            // well.
            QList<Param> withInfo = m.params;
            if (m.hasResult)
                withInfo.append(m.result);
            for (const Param& p : withInfo) {
                const TypeDef* t = type(p.type);
                // Built-in types and enumerations need no further description. A class is
                // registered with its namespace, an array with the name of its items.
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
    // Global elements with a type attribute, mapped to the type they name; used to find the types
    // that need an element class.
    std::map<QN, QN> m_elements;
    // Global elements with an inline complex type, mapped to its fields. Document-style messages
    // are looked up here.
    std::map<QN, QList<FieldDef>> m_wrappers;
    // Simple types and what each directly stands for; resolved() follows the chain.
    std::map<QN, QN> m_aliases;
    QList<Interface> m_interfaces;
    // This and the next list point into m_types, in the order in which the unit declares and
    // registers its types.
    std::vector<const TypeDef*> m_declaredTypes;
    std::vector<const TypeDef*> m_declaredClasses;
    // Keeps the imported and included schemas alive for as long as the generator exists, as m_root
    // does for the main document.
    std::vector<std::unique_ptr<XmlNode>> m_schemaDocuments;
    // Canonical paths of the files already taken, so that one file reached under two spellings is
    // read once.
    QSet<QString> m_schemaFiles;
    int m_order = 0;
    // Holds for the unit as a whole, not for a single interface, because the classes are shared by
    // all of them.
    bool m_document = true;

public:
    // One document-style interface is enough to make the unit document style, and so is having no
    // interface at all. Only a unit whose interfaces are all rpc gets the wide text kind. It reads
    // the interfaces, so the constructor must have finished.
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
