// The platform's remotable types and registries on a small unit of test types.
#include "../support/ScopedTimeZone.h"
#include "platform/core/Exception.h"
#include "platform/soap/InvRegistry.h"
#include "platform/soap/RemClassRegistry.h"
#include "platform/soap/TXSDateTime.h"
#include "platform/soap/TXSDecimal.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// Names of destroyed items, in the order of their destruction. The list is shared by the whole
// unit, so a test that reads it clears it first.
QStringList freed;

class Item : public TRemotable
{
    SOAP_REMOTABLE(Item)
    SOAP_OPTIONAL(QString, Name)

public:
    // Leaves the item's name behind, which lets a test see that an object was freed, how often and
    // in what order, without touching the dead object.
    ~Item() override { freed << FName; }
};
SOAP_DEFINE_CLASS(Item, TRemotable, SOAP_PROP(Name, ioOptional | ioNillable))

class Holder : public TRemotable
{
    // The tests below observe what these macros give: setters that take ownership, a _Specified
    // query for optional members, and a destructor that frees what the holder still has.
    SOAP_REMOTABLE(Holder)
    SOAP_OWNS_MEMBERS(Holder)
    SOAP_OPTIONAL(Item*, First)
    SOAP_OPTIONAL(QList<Item*>, Items)
    SOAP_REQUIRED(TXSDecimal*, Amount)
};
SOAP_DEFINE_CLASS(Holder, TRemotable, SOAP_PROP(First, ioOptional), SOAP_PROP(Items, ioOptional),
                  SOAP_FIELD(Amount, 0))

Item* item(const QString& name)
{
    // The caller owns the result until it hands it to a setter of Holder, which takes it over.
    auto* i = new Item;
    i->SetName(name);
    return i;
}

TEST(RemotableTest, SettersTakeObjectsAndFreeOnlyWhatTheyReplace)
{
    freed.clear();
    {
        Holder h;
        EXPECT_FALSE(h.First_Specified());
        Item* first = item("first");
        h.SetFirst(first);
        EXPECT_TRUE(h.First_Specified());
        // Freeing the old value without comparing would destroy the very object being set.
        h.SetFirst(first); // the same object again: kept
        EXPECT_TRUE(freed.isEmpty());
        h.SetFirst(item("second"));
        EXPECT_EQ(freed, QStringList{"first"});

        Item* kept = item("kept");
        h.SetItems({item("a"), kept});
        // The item "kept" is in the old and the new array and survives; only "a", which the new
        // array lacks, is freed.
        h.SetItems({kept, item("b")});
        EXPECT_EQ(freed, (QStringList{"first", "a"}));
        h.SetAmount(new TXSDecimal);
    }
    // Arrays first, each element in order, then the objects.
    EXPECT_EQ(freed, (QStringList{"first", "a", "kept", "b", "second"}));
}

TEST(RemotableTest, AnElementTwiceInAnArrayIsFreedOnce)
{
    freed.clear();
    {
        Holder h;
        Item* twice = item("twice");
        h.SetItems({twice, item("other"), twice});
    }
    // The array names the object at positions 0 and 2, yet it is deleted once, at its first place,
    // before "other".
    EXPECT_EQ(freed, (QStringList{"twice", "other"}));

    // Replaced by the setter: freed once, and not at all when the new array keeps it.
    freed.clear();
    {
        Holder h;
        Item* twice = item("twice");
        Item* kept = item("kept");
        h.SetItems({twice, kept, twice, kept});
        // Of the four entries, "twice" leaves and is freed once although it stood there two times;
        // "kept" stays.
        h.SetItems({kept});
        EXPECT_EQ(freed, QStringList{"twice"});
        Item* again = item("again");
        h.SetItems({again, again});
        // Setting the same array again frees nothing. The array before it replaced "kept", and the
        // empty one after it frees "again", which gives the order expected below.
        h.SetItems({again, again});
        h.SetItems({});
        EXPECT_EQ(freed, (QStringList{"twice", "kept", "again"}));
    }
    EXPECT_EQ(freed, (QStringList{"twice", "kept", "again"}));
}

TEST(RemotableTest, PropertyTableWorksAsTheSettersAndChecksClasses)
{
    Holder h;
    const TPropInfo* first = Holder::ClassInfo().Property("First");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->kind, TPropKind::Object);
    // objectClass is called rather than read, and yields the class an object must have to be
    // accepted here.
    EXPECT_EQ(&first->objectClass(), &Item::ClassInfo());
    // Goes the way of the setter: the holder takes the item over and the property counts as
    // specified.
    first->setObject(h, item("x"));
    EXPECT_TRUE(h.First_Specified());
    EXPECT_EQ(h.First()->Name(), "x");
    auto* wrong = new TXSDecimal;
    EXPECT_THROW(first->setObject(h, wrong), Exception);
    // The refused object was not taken over, so the test still owns it and has to delete it.
    delete wrong;
    const TPropInfo* name = Item::ClassInfo().Property("Name");
    Item i;
    name->set(i, QStringLiteral("y"));
    EXPECT_TRUE(i.Name_Specified());
    EXPECT_EQ(name->get(i).toString(), "y");
    // A decimal member is a pointer to an object as well, but the table gives it a kind of its
    // own.
    EXPECT_EQ(Holder::ClassInfo().Property("Amount")->kind, TPropKind::Decimal);
    EXPECT_TRUE(Holder::ClassInfo().Property("Amount")->isSpecified(h)); // required: always
    EXPECT_EQ(Holder::ClassInfo().Property("Nothing"), nullptr);
}

TEST(RemotableTest, DecimalKeepsTheExactCanonicalText)
{
    // Leading and trailing zeros, a plus sign, outer blanks and the sign of zero disappear. The
    // number with 29 digits must come back whole, which a double could not do.
    const QList<std::pair<QString, QString>> cases = {
        {"0", "0"},         {"007.50", "7.5"},
        {"-0.000", "0"},    {"+12", "12"},
        {".5", "0.5"},      {"3.", "3"},
        {" 1.25 ", "1.25"}, {"12345678901234567890.123456789", "12345678901234567890.123456789"},
        {"-1.10", "-1.1"}};
    for (const auto& [text, canonical] : cases) {
        TXSDecimal d;
        d.XSToNative(text);
        EXPECT_EQ(d.NativeToXS(), canonical) << text.toStdString();
    }
    // A decimal comma, an exponent, a doubled sign and a text without digits are refused, not read
    // in part.
    for (const QString bad : {"", ".", "1,5", "1e3", "abc", "--1", "1.2.3"}) {
        TXSDecimal d;
        EXPECT_THROW(d.XSToNative(bad), Exception) << bad.toStdString();
    }
}

TEST(RemotableTest, DateTimeTextAndPointInTimeInBothZones)
{
    // The zone is written back as it was read: Z stays Z and +00:00 stays +00:00. A fraction gets
    // three digits, and 24:00:00 becomes midnight of the next day.
    const QList<std::pair<QString, QString>> texts = {
        {"2026-12-15T08:30:00-03:00", "2026-12-15T08:30:00-03:00"},
        {"2026-12-15T11:30:00Z", "2026-12-15T11:30:00Z"},
        {"2026-12-15T11:30:00.5+00:00", "2026-12-15T11:30:00.500+00:00"},
        {"2026-12-15T11:30:00", "2026-12-15T11:30:00"},
        {"2026-12-31T24:00:00Z", "2027-01-01T00:00:00Z"}};
    for (const auto& [text, written] : texts) {
        TXSDateTime d;
        d.XSToNative(text);
        EXPECT_EQ(d.NativeToXS(), written) << text.toStdString();
    }
    // In turn: a day February lacks, a missing time, hour 25, an offset beyond the 14 hours XML
    // Schema allows, and no date at all.
    for (const QString bad : {"2026-02-30T00:00:00", "2026-12-15", "2026-12-15T25:00:00",
                              "2026-12-15T10:00:00+15:00", "x"}) {
        TXSDateTime d;
        EXPECT_THROW(d.XSToNative(bad), Exception) << bad.toStdString();
    }
    for (const char* zone : {"UTC", "America/Sao_Paulo"}) {
        ScopedTimeZone tz(zone);
        TXSDateTime withOffset;
        withOffset.XSToNative("2026-12-15T08:30:00-03:00");
        // 08:30 at -03:00 is 11:30 UTC, whatever zone the process runs in.
        EXPECT_EQ(withOffset.AsUTCDateTime(),
                  QDateTime(QDate(2026, 12, 15), QTime(11, 30), Qt::UTC))
            << zone;
        TXSDateTime local;
        local.XSToNative("2026-12-15T08:30:00");
        // Without an offset the text is taken as local time, so the clock reading is 08:30 in both
        // zones.
        EXPECT_EQ(local.AsDateTime().toLocalTime().time(), QTime(8, 30)) << zone;
        TXSDateTime set;
        set.SetAsDateTime(QDateTime(QDate(2026, 7, 1), QTime(9, 0), Qt::LocalTime));
        // A value set from a QDateTime is written with the local offset, and UTC then appears as
        // +00:00, not as Z.
        EXPECT_EQ(set.NativeToXS(),
                  QString::fromLatin1(qstrcmp(zone, "UTC") == 0 ? "2026-07-01T09:00:00+00:00"
                                                                : "2026-07-01T09:00:00-03:00"));
    }
}

const TIntfMetaData& testInterface()
{
    // A function static: built at the first call, and the same object is returned to each registry
    // call.
    static const TIntfMetaData intf(QStringLiteral("ITest"),
                                    QUuid(QStringLiteral("{11111111-2222-3333-4444-555555555555}")),
                                    QStringLiteral("TestUnit"), MethodsNamed({"Ping", "Pong"}));
    return intf;
}

TEST(RemotableTest, RegistriesRecordEachOperationAndRefuseWhatTheyCannotPlace)
{
    TInvokableClassRegistry inv;
    // An interface has to be registered before anything can be attached to it.
    EXPECT_THROW(inv.RegisterDefaultSOAPAction(testInterface(), "x"), Exception);
    inv.RegisterInterface(testInterface(), "urn:test", "utf-8");
    inv.RegisterInterface(testInterface(), "urn:test2", "UTF-8"); // replaces, never doubles
    EXPECT_EQ(inv.Count(), 1);
    EXPECT_EQ(inv.Find(testInterface())->namespaceURI, "urn:test2");
    inv.RegisterDefaultSOAPAction(testInterface(), "urn:test#%operationName%");
    inv.RegisterMethodInfo(testInterface(), "Ping", "[ReturnName=\"PingResult\"]", 5);
    EXPECT_THROW(inv.RegisterMethodInfo(testInterface(), "Missing", "", 0), Exception);
    inv.RegisterParamInfo(testInterface(), "Pong", "items",
                          "[ArrayItemName=\"it\", Namespace=\"urn:x\"]", 4);
    // The placeholder in the default action is replaced by the method's name, which turns
    // "urn:test#%operationName%" into "urn:test#Pong".
    EXPECT_EQ(inv.SOAPActionOf(testInterface(), "Pong"), "urn:test#Pong");
    EXPECT_EQ(inv.ReturnName(testInterface(), "Ping"), "PingResult");
    // Pong was registered without a ReturnName, so the default "return" applies.
    EXPECT_EQ(inv.ReturnName(testInterface(), "Pong"), "return");
    EXPECT_EQ(inv.ParamAttribute(testInterface(), "Pong", "items", "Namespace"), "urn:x");
    EXPECT_EQ(inv.ParamAttribute(testInterface(), "Pong", "items", "ArrayItemName"), "it");
    EXPECT_FALSE(inv.Find(testInterface())->IsDocument());
    inv.RegisterInvokeOptions(testInterface(), ioDocument);
    EXPECT_TRUE(inv.Find(testInterface())->IsDocument());
    inv.UnRegisterInterface(testInterface());
    EXPECT_EQ(inv.Count(), 0);

    TRemotableClassRegistry reg;
    // The class is not registered yet, and a property name cannot be recorded without it.
    EXPECT_THROW(
        reg.RegisterExternalPropName(Holder::ClassInfo(), "Items", "[ArrayItemName=\"I\"]"),
        Exception);
    reg.RegisterXSClass(Holder::ClassInfo(), "urn:a", "Holder2", "Holder");
    reg.RegisterXSClass(Item::ClassInfo(), "urn:a", "Item");
    EXPECT_THROW(reg.RegisterExternalPropName(Holder::ClassInfo(), "Nope", "[ArrayItemName=\"I\"]"),
                 Exception);
    reg.RegisterExternalPropName(Holder::ClassInfo(), "Items", "[ArrayItemName=\"I\"]");
    EXPECT_EQ(reg.ArrayItemName(Holder::ClassInfo(), "Items"), "I");
    // No external name was given for First, so the property's own name is the answer.
    EXPECT_EQ(reg.ArrayItemName(Holder::ClassInfo(), "First"), "First");
    EXPECT_EQ(reg.FindXmlName("urn:a", "Holder")->cls, &Holder::ClassInfo());
    // The namespace is part of the key: the same XML name under urn:b finds nothing.
    EXPECT_EQ(reg.FindXmlName("urn:b", "Holder"), nullptr);
    EXPECT_EQ(reg.FindXmlName("urn:a", "Holder2"), nullptr) << "found by its XML name only";
    static const TTypeInfo list = TTypeInfo::Array("ArrayOfItem", &Item::ClassInfo);
    reg.RegisterXSInfo(list, "urn:a", "ArrayOfItem");
    EXPECT_EQ(reg.FindInfo(list)->name, "ArrayOfItem");
    EXPECT_EQ(reg.ClassCount(), 2);
    EXPECT_EQ(reg.InfoCount(), 1);
    reg.UnRegisterXSClass(Holder::ClassInfo());
    reg.UnRegisterXSClass(Item::ClassInfo());
    reg.UnRegisterXSInfo(list);
    EXPECT_TRUE(reg.Entries().isEmpty());
}

} // namespace
