#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// A list of text lines with change notification; also NAME=VALUE parameter lists.
class TStringList
{
public:
    TStringList() = default;
    TStringList(const QStringList& lines) : m_lines(lines) {}

    int Count() const { return m_lines.size(); }
    const QString& operator[](int i) const { return m_lines.at(i); }
    const QStringList& Lines() const { return m_lines; }

    void Add(const QString& line);
    void Clear();
    void Assign(const QStringList& lines);
    void Replace(int index, const QString& line);
    void Delete(int index);
    void Insert(int index, const QString& line);

    // Lines joined by line breaks, each line ended by one.
    QString Text() const;
    void SetText(const QString& text);

    // NAME=VALUE access; names compare without regard to case.
    QString Values(const QString& name) const;
    bool HasName(const QString& name) const;
    void SetValue(const QString& name, const QString& value);
    QString Names(int index) const;

    std::function<void()> OnChange;

private:
    int indexOfName(const QString& name) const;
    void changed();

    QStringList m_lines;
};
