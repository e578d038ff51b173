#pragma once

#include "platform/core/Exception.h"
#include "platform/soap/IInvokable.h"

#include <memory>
#include <vector>

namespace soap {

// A parameter or result value: a scalar (an enumeration by its ordinal, a scalar array as a
// QVariantList), an object, or an array of objects. It owns its objects.
class SOAP_EXPORT TSOAPValue
{
public:
    TSOAPValue() = default;
    TSOAPValue(TSOAPValue&&) = default;
    TSOAPValue& operator=(TSOAPValue&&) = default;
    TSOAPValue(const TSOAPValue&) = delete;
    TSOAPValue& operator=(const TSOAPValue&) = delete;
    static TSOAPValue Scalar(QVariant value);
    static TSOAPValue Object(std::unique_ptr<TRemotable> object);
    static TSOAPValue Array(std::vector<std::unique_ptr<TRemotable>> objects);

    const QVariant& ScalarValue() const { return m_scalar; }
    TRemotable* ObjectValue() const { return m_object.get(); }
    QList<TRemotable*> ArrayValue() const;
    // Hands the object over to the caller.
    std::unique_ptr<TRemotable> TakeObject() { return std::move(m_object); }
    template <class U> std::unique_ptr<U> Take()
    {
        if (m_object)
            CheckClass(m_object.get(), U::ClassInfo(), QStringLiteral("result"));
        return std::unique_ptr<U>(static_cast<U*>(m_object.release()));
    }

private:
    QVariant m_scalar;
    std::unique_ptr<TRemotable> m_object;
    std::vector<std::unique_ptr<TRemotable>> m_objects;
};

// Failure to read an envelope: the text says what was wrong and where.
class SOAP_EXPORT ESOAPReadError : public Exception
{
public:
    using Exception::Exception;
};

// A SOAP fault returned by the service.
class SOAP_EXPORT ESOAPFault : public ESOAPReadError
{
public:
    ESOAPFault(QString faultCode, QString faultString);
    const QString& FaultCode() const { return m_faultCode; }
    const QString& FaultString() const { return m_faultString; }

private:
    QString m_faultCode;
    QString m_faultString;
};

// Bounds the reader keeps to; input beyond them is refused with an error.
struct SoapReaderLimits
{
    qint64 maxBytes = 16 * 1024 * 1024;
    int maxDepth = 64;
    // Attributes (namespace declarations included) of one element.
    int maxAttributes = 64;
    // Namespace declarations in scope at any element.
    int maxNamespaces = 128;
    // Elements of the envelope.
    qint64 maxElements = 500000;
    // Objects and array items one envelope may build; multi-reference values count each time
    // they are built.
    qint64 maxObjects = 100000;
};

// SOAP 1.1 envelopes of a registered interface's methods, document/literal or rpc/encoded as the
// interface is registered, driven by what the registries hold.
SOAP_EXPORT QByteArray WriteRequest(const TIntfMetaData& intf, const QString& method,
                                    const std::vector<TSOAPValue>& args);
SOAP_EXPORT QByteArray WriteResponse(const TIntfMetaData& intf, const QString& method,
                                     const TSOAPValue& result);
SOAP_EXPORT std::vector<TSOAPValue> ReadRequest(const TIntfMetaData& intf, const QString& method,
                                                const QByteArray& envelope,
                                                const SoapReaderLimits& limits = {});
SOAP_EXPORT TSOAPValue ReadResponse(const TIntfMetaData& intf, const QString& method,
                                    const QByteArray& envelope,
                                    const SoapReaderLimits& limits = {});

} // namespace soap
