/*
 * Holds styles, and sheets that map roles to styles, as plain values. A sheet stores style names
 * instead of pointers, so a style can be replaced in the repository without touching the sheets,
 * and the repository has to be passed in for each lookup.
 */
#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

// Grid styles as data: colours and fonts that views apply to their parts.
struct TcxStyle
{
    QString name;
    QColor background;
    // Unset is distinct from any colour, so a view can tell that the style gives none.
    std::optional<QColor> textColor;
    std::optional<QFont> font;
};

enum class GridStyleRole
{
    Content,
    ContentEven,
    ContentOdd,
    Inactive,
    Selection,
    Footer,
    Group,
    GroupByBox,
    Header,
    Indicator,
    Preview,
    BandHeader
};

struct TcxStyleSheet
{
    QString name;
    QString caption;
    QHash<GridStyleRole, QString> styles; // role to style name

    const TcxStyle* Style(GridStyleRole role, const class TcxStyleRepository& repository) const;
};

class TcxStyleRepository
{
public:
    QList<TcxStyle> Styles;
    QList<TcxStyleSheet> StyleSheets;

    const TcxStyle* FindStyle(const QString& name) const;
    const TcxStyleSheet* FindStyleSheet(const QString& name) const;
};
