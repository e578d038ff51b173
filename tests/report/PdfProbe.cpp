/*
 * Runs the pdfinfo, pdftotext and pdfimages command-line tools on a PDF and parses what they
 * print, so that a test can check pages, text, word boxes and images. The readers all go through
 * Run, which throws when a tool fails, so a failure is not mistaken for an empty PDF. PageTexts
 * builds on ReadInfo and Text, and FindWord searches what Words returned. Nothing is cached: each
 * reader starts its tool again.
 */
#include "PdfProbe.h"
#include "tests/support/TestTempDir.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <stdexcept>

namespace pdfprobe {
namespace {

// waitForFinished is false both when the program cannot start and when it runs past 60 seconds, so
// a missing tool throws just as a non-zero exit code does. The exit code means nothing after a
// crash, hence the test of the exit status before it.
QString Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        throw std::runtime_error(QStringLiteral("%1 %2 failed: %3")
                                     .arg(program, arguments.join(u' '),
                                          QString::fromLocal8Bit(process.readAllStandardError()))
                                     .toStdString());
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// An absent field gives an empty string, which ReadInfo turns into 0 pages.
QString Field(const QString& info, const QString& name)
{
    const QRegularExpression re(QStringLiteral("^%1:\\s*(.*)$").arg(name),
                                QRegularExpression::MultilineOption);
    const auto match = re.match(info);
    return match.hasMatch() ? match.captured(1).trimmed() : QString();
}

} // namespace

Info ReadInfo(const QString& path)
{
    const QString out = Run(QStringLiteral("pdfinfo"), {path});
    Info info;
    info.pages = Field(out, QStringLiteral("Pages")).toInt();
    info.pageSize = Field(out, QStringLiteral("Page size"));
    info.title = Field(out, QStringLiteral("Title"));
    return info;
}

QString Text(const QString& path, int first, int last)
{
    QStringList args{QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (first > 0)
        args << QStringLiteral("-f") << QString::number(first);
    if (last > 0)
        args << QStringLiteral("-l") << QString::number(last);
    // The closing "-" sends the text to standard output, where Run collects it.
    args << path << QStringLiteral("-");
    return Run(QStringLiteral("pdftotext"), args);
}

QStringList PageTexts(const QString& path)
{
    QStringList pages;
    const int count = ReadInfo(path).pages;
    for (int n = 1; n <= count; ++n)
        pages.append(Text(path, n, n));
    return pages;
}

std::vector<Word> Words(const QString& path)
{
    const QString html =
        Run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-enc"),
                                          QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    // One pattern matches both page tags and words, so they come in document order and counting
    // page tags gives each word its page: words after the second tag get 2.
    const QRegularExpression token(
        QStringLiteral("<page [^>]*>|<word xMin=\"([^\"]+)\" yMin=\"([^\"]+)\" xMax=\"([^\"]+)\" "
                       "yMax=\"([^\"]+)\">([^<]*)</word>"));
    std::vector<Word> words;
    int page = 0;
    for (auto it = token.globalMatch(html); it.hasNext();) {
        const auto match = it.next();
        if (match.captured(0).startsWith(QStringLiteral("<page"))) {
            ++page;
            continue;
        }
        Word word;
        word.page = page;
        word.xMin = match.captured(1).toDouble();
        word.yMin = match.captured(2).toDouble();
        word.xMax = match.captured(3).toDouble();
        word.yMax = match.captured(4).toDouble();
        // Decodes entities, so "R&amp;D" becomes "R&D".
        word.text = QTextDocumentFragment::fromHtml(match.captured(5)).toPlainText();
        words.push_back(word);
    }
    return words;
}

// The result points into the vector passed in, so it is valid only while that vector lives
// unchanged.
const Word* FindWord(const std::vector<Word>& words, const QString& text, int page)
{
    for (const Word& word : words) {
        if (word.text == text && (page == 0 || word.page == page))
            return &word;
    }
    return nullptr;
}

int ImageCount(const QString& path)
{
    const QStringList lines = Run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path})
                                  .split(u'\n', Qt::SkipEmptyParts);
    // Five lines mean three images; without max, empty output would give -2.
    return std::max(0, static_cast<int>(lines.size()) - 2); // two heading lines
}

ScratchDir::ScratchDir()
{
    m_dir = MakeTestTempDir(QStringLiteral("report"));
    if (!m_dir->isValid())
        throw std::runtime_error("cannot create a scratch directory");
}

QString ScratchDir::File(const QString& name) const
{
    // Only builds the path: neither the file nor a folder within the name is created.
    return m_dir->filePath(name);
}

} // namespace pdfprobe
