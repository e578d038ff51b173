// Envelopes built to make the reader run away (expanding references, many attributes) or to slip
// a wrong shape past it. Each is read in a child process with a time limit and, outside the
// sanitizer build, a cap on its address space, so that a runaway fails its case instead of
// hanging or exhausting the run; the child reports its error and how far its memory grew.
#include "platform/soap/InvRegistry.h"
#include "platform/soap/RemClassRegistry.h"
#include "platform/soap/SoapEnvelope.h"
#include "services/ApisulLog.h"
#include "services/WS_CEP.h"

#include <QFile>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the address sanitizer with this macro, while Clang answers through __has_feature.
// That test has an #if of its own because a preprocessor without __has_feature could not parse the
// call, even behind a defined() in the same expression.
#define READER_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define READER_UNDER_ASAN 1
#endif
#endif

using namespace soap;

namespace {

// An rpc/encoded service whose objects nest: the shape that multi-reference values can blow up.
class Ramo : public TRemotable
{
    // A Ramo holds a list of further Ramo objects, so the type itself sets no limit to depth or
    // width. The list is required, which is why even a leaf has to be written with an empty
    // <Ramos/>.
    SOAP_REMOTABLE(Ramo)
    SOAP_OWNS_MEMBERS(Ramo)
    SOAP_REQUIRED(QList<Ramo*>, Ramos)
};
SOAP_DEFINE_CLASS(Ramo, TRemotable, SOAP_FIELD(Ramos, 0))

const TTypeInfo& RamoArray()
{
    // A function-local static gives one object for the whole run, so SetUp and TearDown pass the
    // same type info to the registry.
    static const TTypeInfo info = TTypeInfo::Array(QStringLiteral("RamoArray"), &Ramo::ClassInfo);
    return info;
}

const TIntfMetaData& IArvore()
{
    // The single method takes no parameters and returns a Ramo, so whatever a test envelope builds
    // hangs from the one result.
    static const TIntfMetaData intf(
        QStringLiteral("IArvore"), QUuid(QStringLiteral("{0B7F3C52-6E0A-4D6B-9C1E-3A2F41D5E8A7}")),
        QStringLiteral("Arvore"), {{QStringLiteral("Arvore"), {}, TParamType::Object<Ramo>()}});
    return intf;
}

constexpr unsigned kSecondsPerCase = 10;
// The cast comes first so that the product is computed in rlim_t; 4 * 1024 * 1024 * 1024 is
// 4294967296, which does not fit a 32-bit int.
constexpr rlim_t kAddressSpaceBytes = rlim_t(4) * 1024 * 1024 * 1024;

// Returns the figure in kB, or -1 when the file cannot be opened or has no such line. From "VmRSS:
// 5120 kB" the field name is cut off, the rest trimmed to "5120 kB", and the first word gives
// 5120.
qint64 statusKb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The file is read in one go because files under /proc report a size of 0, which makes loops
    // that test for the end of the file stop too early.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field)))
                .trimmed()
                .split(' ')
                .value(0)
                .toLongLong();
    return -1;
}

struct ChildResult
{
    // True when the child exited by itself with code 0, whatever the reader said. A case therefore
    // needs both this and the text in error, which reads "no error" when the envelope was
    // accepted.
    bool finished = false;
    QString error;
    qint64 growthKb = -1;
    QString how;
};

// Runs read() in a child process; its reader error (or "no error") and its peak memory growth
// come back through a pipe.
ChildResult ReadIsolated(const std::function<void()>& work)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {false, {}, -1, QStringLiteral("pipe failed")};
    // The child starts with a copy of the parent's memory, including the registrations made in
    // SetUp, so work() can run at once. Nothing it changes reaches the parent, hence the pipe.
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        // SIGALRM has no handler here, so its default action ends the child, even in the middle of
        // a loop that does not return.
        alarm(kSecondsPerCase);
#ifndef READER_UNDER_ASAN
        // The sanitizer reserves a huge address range for its shadow memory and could not work
        // under this cap. Without it, a failed operator new throws std::bad_alloc, which the
        // second handler turns into a message.
        const rlimit cap{kAddressSpaceBytes, kAddressSpaceBytes};
        setrlimit(RLIMIT_AS, &cap);
#endif
        // The baseline is the current resident size, while the later reading is the peak. The
        // difference thus includes memory that was already freed when the exception reached the
        // handler.
        const qint64 before = statusKb("VmRSS:");
        QString error = QStringLiteral("no error");
        try {
            work();
        } catch (const ESOAPReadError& e) {
            error = e.Message();
        } catch (const std::exception& e) {
            error = QStringLiteral("not a reader error: ") + QString::fromUtf8(e.what());
        }
        const qint64 growth = statusKb("VmHWM:") - before;
        // The growth comes first and ends at the first newline, so an error text may hold newlines
        // itself. Cutting it to 2000 characters keeps the message within a few kB, small enough
        // for one write() into the empty pipe.
        const QByteArray text = (QString::number(growth) + u'\n' + error.left(2000)).toUtf8();
        const ssize_t written = write(fds[1], text.constData(), size_t(text.size()));
        // _exit() skips exit handlers and the flushing of stdio buffers copied from the parent, so
        // gtest's output is not printed twice. A short write ends in code 3 and leaves finished
        // false.
        _exit(written == text.size() ? 0 : 3);
    }
    // The parent must drop its own write end before reading: read() reports the end of the data
    // once no process holds that end open, and would otherwise wait forever.
    close(fds[1]);
    QByteArray text;
    char buffer[4096];
    ssize_t n;
    // Runs until the child has exited or was killed, so a stuck child holds the parent here until
    // the alarm ends it.
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, n);
    close(fds[0]);
    int status = 0;
    // Collects the exit status and frees the process entry. Reading comes first so that the child
    // cannot block on a full pipe while the parent waits for it.
    waitpid(pid, &status, 0);
    ChildResult result;
    result.finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // A child killed before writing leaves text empty and newline at -1. The growth then parses as
    // 0 and the error is empty, so it is finished and how that show what happened.
    const qsizetype newline = text.indexOf('\n');
    result.growthKb = text.left(newline).toLongLong();
    result.error = QString::fromUtf8(text.mid(newline + 1));
    if (WIFSIGNALED(status))
        result.how = WTERMSIG(status) == SIGALRM
                         ? QStringLiteral("no answer within %1 s").arg(kSecondsPerCase)
                         : QStringLiteral("killed by signal %1").arg(WTERMSIG(status));
    return result;
}

class HostileEnvelopeTest : public ::testing::Test
{
protected:
    // Runs before each test in the parent process, so the registrations are in place when a child
    // is forked and also for the test that reads without a child.
    void SetUp() override
    {
        ApisulLog::Initialize();
        WS_CEP::Initialize();
        InvRegistry().RegisterInterface(IArvore(), QStringLiteral("urn:arvore"),
                                        QStringLiteral("UTF-8"));
        RemClassRegistry().RegisterXSInfo(RamoArray(), QStringLiteral("urn:arvore"),
                                          QStringLiteral("RamoArray"));
        RemClassRegistry().RegisterXSClass(Ramo::ClassInfo(), QStringLiteral("urn:arvore"),
                                           QStringLiteral("Ramo"));
    }
    void TearDown() override
    {
        // Undone in exactly the reverse order of SetUp, so that the next test starts its
        // registrations afresh.
        RemClassRegistry().UnRegisterXSClass(Ramo::ClassInfo());
        RemClassRegistry().UnRegisterXSInfo(RamoArray());
        InvRegistry().UnRegisterInterface(IArvore());
        WS_CEP::Finalize();
        ApisulLog::Finalize();
    }
};

const QString kEnvelope =
    QStringLiteral("<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                   "xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\">%1</s:Envelope>");
// The result's own properties, such as AnoSMP, belong to this namespace; those inherited from its
// base, such as TransacaoOk, belong to the next one. The tests for wrong namespaces rest on this
// split.
const QString kRetorno =
    QStringLiteral("http://schemas.datacontract.org/2004/07/ApisulLog.Integracao.Modelo.Retorno");
const QString kModeloRetorno =
    QStringLiteral("http://schemas.datacontract.org/2004/07/ApisulLog.Modelo.Retorno");

// An InsereSMP response whose result holds the given elements (in its own namespace by default).
QByteArray insereSMP(const QString& result, const QString& extraBody = {})
{
    return kEnvelope
        .arg(QStringLiteral("<s:Body><InsereSMPResponse xmlns=\"http://tempuri.org/\">"
                            "<InsereSMPResult xmlns:a=\"%1\" xmlns:m=\"%2\">%3</InsereSMPResult>"
                            "</InsereSMPResponse>%4</s:Body>")
                 .arg(kRetorno, kModeloRetorno, result, extraBody))
        .toUtf8();
}

// An rpc/encoded envelope: header and body as given.
QByteArray rpc(const QString& header, const QString& body)
{
    // The header text is placed in front of the body as it is, so a caller that wants one has to
    // supply the complete <s:Header> element.
    return kEnvelope
        .arg(header +
             QStringLiteral("<s:Body xmlns:enc=\"http://schemas.xmlsoap.org/soap/encoding/\" "
                            "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">%1"
                            "</s:Body>")
                 .arg(body))
        .toUtf8();
}

// Holds all the fields that the record needs. The case "record without a field" removes the exact
// text <uf>RS</uf>, so a change here has to be made there too.
const QString kCepStruct =
    QStringLiteral("<cod_munic>4314902</cod_munic><cep>90010-000</cep><endereco>Rua A</endereco>"
                   "<uf>RS</uf><nome_munic>Porto Alegre</nome_munic><bairro>Centro</bairro>");

// Each level of branches refers twice to the next: 2^levels objects from a few kB.
QByteArray doublingTree(int levels)
{
    // With levels = 2, r0 refers twice to r1 and r1 twice to r2, which gives 1 + 2 + 4 = 7 objects
    // from three elements. With 25 the total is 2^26 - 1, about 67 million, far above the limit of
    // 100000.
    QString body = QStringLiteral("<n:ArvoreResponse xmlns:n=\"urn:arvore\"><return href=\"#r0\"/>"
                                  "</n:ArvoreResponse>");
    for (int i = 0; i < levels; ++i)
        body += QStringLiteral("<r id=\"r%1\"><Ramos><item href=\"#r%2\"/><item href=\"#r%2\"/>"
                               "</Ramos></r>")
                    .arg(i)
                    .arg(i + 1);
    // The last level closes the chain: without this leaf the references in the level above would
    // lead nowhere, and the reader could fail for that reason instead.
    body += QStringLiteral("<r id=\"r%1\"><Ramos/></r>").arg(levels);
    return rpc({}, body);
}

QByteArray manyAttributes(int count)
{
    // Each attribute gets a name of its own, because XML forbids repeating one on the same element
    // and the envelope would then be malformed.
    QString attributes;
    for (int i = 0; i < count; ++i)
        attributes += QStringLiteral(" a%1=''").arg(i);
    return insereSMP(QStringLiteral("<a:AnoSMP%1>1</a:AnoSMP>").arg(attributes));
}

TEST_F(HostileEnvelopeTest, EachEndsInItsErrorWithoutRunningAway)
{
    using ApisulLog::ISMP;
    using WS_CEP::ISDMCep;
    // The envelope is captured by value because the returned function runs later, in the child.
    // The interface is captured by reference, so its metadata has to outlive the list of cases.
    auto response = [](const TIntfMetaData& intf, const char* method, QByteArray envelope) {
        return [&intf, method, envelope] {
            ReadResponse(intf, QString::fromLatin1(method), envelope);
        };
    };
    struct Case
    {
        const char* what;
        std::function<void()> read;
        // Compared as a part of the message, since some reader errors carry more text than the
        // case needs.
        QString error; // expected part of the error
    };
    const QList<Case> cases = {
        // Reference expansion.
        {"references in document/literal",
         response(ISMP(), "InsereSMP",
                  insereSMP(QStringLiteral("<m:MensagensErro><m:RetornoMensagem href=\"#x\"/>"
                                           "</m:MensagensErro>"),
                            QStringLiteral("<m:RetornoMensagem id=\"x\" "
                                           "xmlns:m=\"%1\"><m:Codigo>1</m:Codigo>"
                                           "</m:RetornoMensagem>")
                                .arg(kModeloRetorno))),
         "<RetornoMensagem> (line 1) refers to '#x'; a document/literal envelope has no "
         "references"},
        {"2^25 objects from shared rpc references", response(IArvore(), "Arvore", doublingTree(25)),
         "The envelope builds more than 100000 objects and array items (at <r> (line 1))"},
        // Attributes.
        {"100,000 attributes on one element", response(ISMP(), "InsereSMP", manyAttributes(100000)),
         "An element has more than 64 attributes (line 1)"},
        {"65 namespace declarations",
         response(ISMP(), "InsereSMP", insereSMP([] {
                      // Namespace declarations count as attributes for this limit, and 65 is the
                      // smallest number that exceeds 64.
                      QString declarations;
                      for (int i = 0; i < 65; ++i)
                          declarations += QStringLiteral(" xmlns:p%1=\"urn:%1\"").arg(i);
                      return QStringLiteral("<a:AnoSMP%1>1</a:AnoSMP>").arg(declarations);
                  }())),
         "An element has more than 64 attributes (line 1)"},
        {"declarations in scope, each prefix looked up through all of them",
         response(ISMP(), "InsereSMP", insereSMP([] {
                      // Each level declares x and 50 more prefixes, 51 in all, which stays below
                      // the 64 attributes allowed on one element. With the 5 declarations of the
                      // surrounding envelope that makes 56, then 107, then 158 in scope, so the
                      // limit of 128 is passed at the third level.
                      QString open, close;
                      for (int level = 0; level < 3; ++level) {
                          open += QStringLiteral("<x:n%1 xmlns:x=\"urn:x\"").arg(level);
                          for (int i = 0; i < 50; ++i)
                              open += QStringLiteral(" xmlns:p%1_%2=\"urn:%2\"").arg(level).arg(i);
                          open += u'>';
                          // Prepending puts the closing tags in reverse order of the opening ones,
                          // as nesting requires.
                          close.prepend(QStringLiteral("</x:n%1>").arg(level));
                      }
                      // The 2 million elements come after the third opening tag. They would also
                      // exceed the limit of 500000 elements, so the expected message shows that
                      // the reader stopped before reaching that count.
                      return open + QStringLiteral("<x:a/>").repeated(2000000) + close;
                  }())),
         "More than 128 namespace declarations in scope (line 1)"},
        {"3 million empty elements",
         response(ISMP(), "InsereSMP", insereSMP(QStringLiteral("<x/>").repeated(3000000))),
         "The envelope has more than 500000 elements (line 1)"},
        {"a tag of equal signs",
         response(
             ISMP(), "InsereSMP",
             insereSMP(QStringLiteral("<a:AnoSMP %1>1</a:AnoSMP>").arg(QString(1000000, u'=')))),
         "An element has more than 64 attributes (line 1)"},
        {"'>' and '=' inside attribute values do not count",
         response(ISMP(), "InsereSMP",
                  insereSMP(QStringLiteral("<a:AnoSMP x='%1' y=\"%1\">70000</a:AnoSMP>")
                                .arg(QStringLiteral("=>").repeated(100)))),
         "'70000' in <AnoSMP> (line 1) is not a SmallInt value"},
        // Foreign namespaces.
        {"property in a foreign namespace",
         response(ISMP(), "InsereSMP",
                  insereSMP(QStringLiteral("<x:AnoSMP xmlns:x=\"urn:outro\">1</x:AnoSMP>"))),
         QStringLiteral("<AnoSMP> (line 1) is in namespace 'urn:outro', not '%1'").arg(kRetorno)},
        {"inherited property in the derived class's namespace",
         response(ISMP(), "InsereSMP",
                  insereSMP(QStringLiteral("<a:TransacaoOk>true</a:TransacaoOk>"))),
         QStringLiteral("<TransacaoOk> (line 1) is in namespace '%1', not '%2'")
             .arg(kRetorno, kModeloRetorno)},
        {"array item in a foreign namespace",
         response(
             ISMP(), "InsereSMP",
             insereSMP(QStringLiteral("<m:MensagensErro><RetornoMensagem/></m:MensagensErro>"))),
         QStringLiteral("<RetornoMensagem> (line 1) is in namespace 'http://tempuri.org/', not "
                        "'%1'")
             .arg(kModeloRetorno)},
        {"result in a foreign namespace",
         response(
             ISMP(), "InsereSMP",
             kEnvelope
                 .arg(QStringLiteral("<s:Body><n:InsereSMPResponse xmlns:n=\"http://tempuri.org/\">"
                                     "<InsereSMPResult/></n:InsereSMPResponse></s:Body>"))
                 .toUtf8()),
         "<InsereSMPResult> (line 1) is in namespace '', not 'http://tempuri.org/'"},
        {"rpc accessor in a namespace",
         response(ISDMCep(), "ConsultaCep",
                  rpc({}, QStringLiteral("<n:ConsultaCepResponse xmlns:n=\"urn:U_SDM-ISDMCep\">"
                                         "<n:return/></n:ConsultaCepResponse>"))),
         "<return> (line 1) is in namespace 'urn:U_SDM-ISDMCep', not ''"},
        // Envelope structure.
        {"two bodies",
         response(
             ISMP(), "InsereSMP",
             kEnvelope
                 .arg(QStringLiteral("<s:Body><InsereSMPResponse xmlns=\"http://tempuri.org/\"/>"
                                     "</s:Body>\n<s:Body><InsereSMPResponse "
                                     "xmlns=\"http://tempuri.org/\"/></s:Body>"))
                 .toUtf8()),
         "The envelope has a second body <Body> (line 2)"},
        {"duplicate ids",
         response(ISDMCep(), "ConsultaCep",
                  rpc({}, QStringLiteral("<n:ConsultaCepResponse xmlns:n=\"urn:U_SDM-ISDMCep\">"
                                         "<return><item href=\"#c\"/></return>"
                                         "</n:ConsultaCepResponse>\n<c id=\"c\">%1</c>\n"
                                         "<c id=\"c\">%1</c>")
                              .arg(kCepStruct))),
         "<c> (line 3) repeats id 'c' of <c> (line 2)"},
        {"reference into the header",
         response(ISDMCep(), "ConsultaCep",
                  rpc(QStringLiteral("<s:Header><c id=\"c\">%1</c></s:Header>").arg(kCepStruct),
                      QStringLiteral("<n:ConsultaCepResponse xmlns:n=\"urn:U_SDM-ISDMCep\">"
                                     "<return><item href=\"#c\"/></return>"
                                     "</n:ConsultaCepResponse>"))),
         "<item> (line 1) refers to '#c', which is not in the body"},
        // Missing required elements.
        {"record without a field",
         response(ISDMCep(), "ConsultaCep",
                  rpc({}, QStringLiteral("<n:ConsultaCepResponse xmlns:n=\"urn:U_SDM-ISDMCep\">"
                                         "<return><item>%1</item></return>"
                                         "</n:ConsultaCepResponse>")
                              .arg(QString(kCepStruct).remove(QStringLiteral("<uf>RS</uf>"))))),
         "<item> (line 1) lacks the required element <uf> (class CepStruct)"},
        {"request without its token",
         [] {
             // This one reads a request and so cannot use the response helper. The parameter smp
             // is present as nil, which leaves the missing token as the thing to report.
             ReadRequest(ISMP(), QStringLiteral("InsereSMP"),
                         kEnvelope
                             .arg(QStringLiteral("<s:Body><InsereSMP xmlns=\"http://tempuri.org/\">"
                                                 "<smp i:nil=\"true\"/></InsereSMP></s:Body>"))
                             .toUtf8());
         },
         "<InsereSMP> (line 1) lacks the required parameter <token>"},
    };
    for (const Case& c : cases) {
        // The large envelopes were already built with the list, in the parent, so building them
        // does not count towards the growth measured in the child.
        const ChildResult r = ReadIsolated(c.read);
        EXPECT_TRUE(r.finished) << c.what << ": " << r.how.toStdString();
        EXPECT_TRUE(r.error.contains(c.error)) << c.what << ": " << r.error.toStdString();
#ifndef READER_UNDER_ASAN
        // The limit is 32 MiB, given in kB. It is not applied under the sanitizer, whose own
        // bookkeeping adds to the resident size.
        EXPECT_LT(r.growthKb, 32 * 1024) << c.what;
#endif
    }
}

// What the stricter reader still takes: a shared object read into each place that refers to it,
// and a missing optional element left unspecified.
TEST_F(HostileEnvelopeTest, SharedReferencesWithinTheLimitStillRead)
{
    const QByteArray envelope =
        rpc({}, QStringLiteral("<n:ConsultaCepResponse xmlns:n=\"urn:U_SDM-ISDMCep\"><return>"
                               "<item href=\"#c\"/><item href=\"#c\"/></return>"
                               "</n:ConsultaCepResponse><c id=\"c\">%1</c>")
                    .arg(kCepStruct));
    const TSOAPValue value = ReadResponse(WS_CEP::ISDMCep(), "ConsultaCep", envelope);
    ASSERT_EQ(value.ArrayValue().size(), 2);
    // Each reference builds an object of its own, so the two items are equal in content but are
    // not the same pointer.
    EXPECT_NE(value.ArrayValue()[0], value.ArrayValue()[1]);
    EXPECT_EQ(static_cast<WS_CEP::CepStruct*>(value.ArrayValue()[1])->uf(), "RS");

    // The two items need exactly two objects: a limit of 1 throws and a limit of 2 reads. The
    // limit is therefore inclusive, and the array itself is not counted.
    SoapReaderLimits tight;
    tight.maxObjects = 1;
    EXPECT_THROW(ReadResponse(WS_CEP::ISDMCep(), "ConsultaCep", envelope, tight), ESOAPReadError);
    tight.maxObjects = 2;
    EXPECT_EQ(ReadResponse(WS_CEP::ISDMCep(), "ConsultaCep", envelope, tight).ArrayValue().size(),
              2);

    auto result = ReadResponse(ApisulLog::ISMP(), "InsereSMP",
                               insereSMP(QStringLiteral("<a:NumeroSMP>7</a:NumeroSMP>")))
                      .Take<ApisulLog::RetornoInsereSMP2>();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->NumeroSMP(), 7);
    // The flag tells an element that was absent from one that was sent with the value 0.
    EXPECT_FALSE(result->AnoSMP_Specified());
}

} // namespace
