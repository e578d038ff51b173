/*
 * Moves primitives and answers questions about a laid-out document by scanning its primitives in
 * painting order.
 */
#include "platform/report/Document.h"

namespace report {

void Primitive::Translate(double dx, double dy)
{
    // All three are moved whatever the kind, so the unused ones need no test.
    rect.translate(dx, dy);
    textRect.translate(dx, dy);
    line.translate(dx, dy);
}

QStringList Page::Texts() const
{
    QStringList texts;
    for (const Primitive& p : primitives) {
        if (p.kind == PrimitiveKind::Text)
            texts.append(p.text);
    }
    return texts;
}

QStringList Page::Texts(const QString& item) const
{
    QStringList texts;
    for (const Primitive& p : primitives) {
        if (p.kind == PrimitiveKind::Text && p.item == item)
            texts.append(p.text);
    }
    return texts;
}

std::vector<const Primitive*> Page::Find(const QString& item) const
{
    // The pointers lead into the page's own vector and become invalid when primitives are added or
    // removed.
    std::vector<const Primitive*> found;
    for (const Primitive& p : primitives) {
        if (p.item == item)
            found.push_back(&p);
    }
    return found;
}

bool Page::HasBand(BandKind band) const
{
    for (const Primitive& p : primitives) {
        if (p.band == band)
            return true;
    }
    return false;
}

QStringList Document::Texts() const
{
    QStringList texts;
    for (const Page& page : pages)
        texts += page.Texts();
    return texts;
}

} // namespace report
