/*
 * Resolves a role in two steps, from role to style name in the sheet and from name to style in the
 * repository, giving null when either step finds nothing.
 */
#include "platform/ui/grid/GridStyles.h"

const TcxStyle* TcxStyleSheet::Style(GridStyleRole role, const TcxStyleRepository& repository) const
{
    const auto it = styles.constFind(role);
    return it == styles.constEnd() ? nullptr : repository.FindStyle(*it);
}

const TcxStyle* TcxStyleRepository::FindStyle(const QString& name) const
{
    // The first match wins, and the pointer refers into the list, so it must not be kept across
    // changes to Styles.
    for (const TcxStyle& style : Styles)
        if (style.name == name)
            return &style;
    return nullptr;
}

const TcxStyleSheet* TcxStyleRepository::FindStyleSheet(const QString& name) const
{
    for (const TcxStyleSheet& sheet : StyleSheets)
        if (sheet.name == name)
            return &sheet;
    return nullptr;
}
