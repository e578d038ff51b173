#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <vector>

// Reads PDF files back with poppler-utils, and gives tests a scratch directory.
namespace pdfprobe {

struct Info
{
    int pages = 0;
    QString pageSize; // as pdfinfo prints it, e.g. "595.276 x 841.89 pts (A4)"
    QString title;
};

// A word and its box in points from the page's top-left corner.
struct Word
{
    int page = 0; // 1-based
    QString text;
    double xMin = 0;
    double yMin = 0;
    double xMax = 0;
    double yMax = 0;
};

Info ReadInfo(const QString& path);
// pdftotext -layout of the pages first..last (0: all).
QString Text(const QString& path, int first = 0, int last = 0);
// Text of each page, in order.
QStringList PageTexts(const QString& path);
std::vector<Word> Words(const QString& path);
// The first word of that text (on that page, 0: any page); nullptr when absent.
const Word* FindWord(const std::vector<Word>& words, const QString& text, int page = 0);
// Number of images pdfimages lists.
int ImageCount(const QString& path);

constexpr double MmToPt(double mm)
{
    return mm * 72.0 / 25.4;
}

// A fresh directory under $ERP_TEST_TMP (or the system's temporary folder), removed afterwards.
class ScratchDir
{
public:
    ScratchDir();
    QString File(const QString& name) const;

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

} // namespace pdfprobe
