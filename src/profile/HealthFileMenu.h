/*
 * Gives the health menus a common look: menuCell reuses or creates a cell and resets its text,
 * picture, accessory and detail, so callers add what is special to a row afterwards.
 */
#pragma once
// The menu rows and colours shared by the health file screens.

#include "platform/ui/views/TableView.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <QColor>
#include <QPixmap>
#include <QString>

namespace healthmenu {

inline const QColor kMenuBackground(232, 236, 236);

inline const char* const kSectionIcons[] = {"health_icon_0", "health_icon_1", "health_icon_2", "health_icon_3", "health_icon_4"};

inline platform::TableViewCell* menuCell(platform::TableView& table, const QString& text, const QString& image) {
    auto* cell = table.dequeueReusableCell(QStringLiteral("healthMenuCell"));
    if (!cell) {
        cell = new platform::TableViewCell(platform::TableViewCellStyle::Value1, QStringLiteral("healthMenuCell"));
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
        cell->textLabel()->setFont(ThemeFont::fontWithSize(16));
    }
    cell->textLabel()->setText(text);
    // An empty name sets an empty pixmap, which removes the picture left by a reused cell's
    // previous row.
    cell->imageView()->setImage(image.isEmpty() ? QPixmap() : kqtheme::imageNamed(image));
    cell->setAccessoryType(platform::TableViewCellAccessoryType::None);
    // Padding in the title is dropped from the object name.
    cell->setObjectName(QStringLiteral("menu:") + text.trimmed());
    // Clears a value that another row may have left.
    if (cell->detailTextLabel()) cell->detailTextLabel()->setText(QString());
    return cell;
}

} // namespace healthmenu
