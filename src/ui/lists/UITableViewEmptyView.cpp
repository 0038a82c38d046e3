#include "ui/lists/UITableViewEmptyView.h"

#include "core/util/KQQueueHelpers.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/TableView.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <QPointer>

namespace UITableView {

namespace {
// Back to the plain footer of KQUtils::processTableView. That helper keeps a footer it finds, so
// the empty view (or whatever footer is set when this turn comes) is taken away first, on the
// same queue, so that calls keep their order.
void clearEmptyView(platform::TableView* table) {
    if (!table) return;
    QPointer<platform::TableView> t(table);
    KQUtils::executeMainQueue([t] {
        if (t) t->setTableFooterView(nullptr);
    });
    KQUtils::processTableView(table);
}
} // namespace

void showEmptyView(platform::TableView* table, bool show) {
    if (show) showEmptyView(table, true, QString());
    else clearEmptyView(table);
}

void showEmptyView(platform::TableView* table, bool show, const QString& text) {
    if (show) showEmptyView(table, true, text, QStringLiteral("tableViewEmpty"));
    else clearEmptyView(table);
}

void showEmptyView(platform::TableView* table, bool show, const QString& text, const QString& imageName) {
    if (!show) {
        clearEmptyView(table);
        return;
    }
    QPointer<platform::TableView> t(table);
    KQUtils::executeMainQueue([t, text, imageName] {
        if (!t) return;
        const double W = kqtheme::screenWidth();
        auto* empty = new QWidget;
        empty->setObjectName(QStringLiteral("tableEmptyView"));
        platform::View::setFrame(empty, QRectF(0, 0, W, 350));
        auto* image = new platform::ImageView(empty);
        image->setObjectName(QStringLiteral("tableEmptyImage"));
        const QPixmap pic = platform::ImageView::namedImage(imageName);
        image->setImage(pic);
        image->setContentMode(platform::ContentMode::Center);
        const double ph = pic.isNull() ? 0 : pic.deviceIndependentSize().height();
        // Framed 185 wide, as high as the picture, then centred in the 350-point view.
        platform::View::setFrame(image, QRectF(W / 2 - 185 / 2.0, 175 - ph / 2, 185, ph));
        if (!text.isEmpty()) {
            auto* label = new platform::Label(empty);
            label->setObjectName(QStringLiteral("tableEmptyLabel"));
            label->setFont(ThemeFont::ThemeFont16());
            label->setTextColor(platform::Color::rgb(178, 178, 178));
            label->setNumberOfLines(0);
            label->setTextAlignment(Qt::AlignCenter);
            label->setText(text);
            platform::View::setFrame(label, QRectF(0, platform::View::frame(image).bottom() + 35, W, 20));
        }
        t->setTableFooterView(empty);
    });
}

} // namespace UITableView
