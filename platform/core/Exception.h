#pragma once

#include <QString>
#include <exception>

// Failures are exceptions carrying a user-readable message (Qt text).
class Exception : public std::exception
{
public:
    explicit Exception(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8())
    {
    }
    const QString& Message() const { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// Silent abort: ends the current user action without any message.
class EAbort : public Exception
{
public:
    EAbort() : Exception(QStringLiteral("Operation aborted")) {}
};

// Conversion failures of values (a null or non-boolean condition, text that is not a number).
class EVariantError : public Exception
{
public:
    using Exception::Exception;
};

// A database failure: the server's text unchanged, and separately the failing statement for logs.
// The statement never reaches a user-visible text: it may hold a secret (SET ROLE ... IDENTIFIED
// BY).
class EDatabaseError : public Exception
{
public:
    explicit EDatabaseError(QString message, QString statement = {})
        : Exception(std::move(message)), m_statement(std::move(statement))
    {
    }
    const QString& Statement() const { return m_statement; }

private:
    QString m_statement;
};
