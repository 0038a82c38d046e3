#include "ui/lists/UITableViewEmptyView.h"

#include "core/util/KQQueueHelpers.h"
#include "platform/ui/screens/Window.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/TableView.h"
#include "ui/theme/ThemeFont.h"

#include <QPointer>

namespace {
double screenWidth() {
    auto* w = platform::Window::keyWindow();
    if (!w) w = platform::Window::shared();
    return w ? w->size().width() : platform::Window::kDefaultWidth;
}
} // namespace

namespace UITableView {

void showEmptyView(platform::TableView* table, bool show) {
    if (show) showEmptyView(table, true, QString());
    else processTableView(table);
}

void showEmptyView(platform::TableView* table, bool show, const QString& text) {
    if (show) showEmptyView(table, true, text, QStringLiteral("tableViewEmpty"));
    else processTableView(table);
}

void showEmptyView(platform::TableView* table, bool show, const QString& text, const QString& imageName) {
    if (!show) {
        processTableView(table);
        return;
    }
    QPointer<platform::TableView> t(table);
    KQUtils::executeMainQueue([t, text, imageName] {
        if (!t) return;
        const double W = screenWidth();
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

void processTableView(platform::TableView* table) {
    QPointer<platform::TableView> t(table);
    KQUtils::executeMainQueue([t] {
        if (!t) return;
        auto* footer = new QWidget;
        footer->setObjectName(QStringLiteral("tableClearFooter"));
        platform::View::setFrame(footer, QRectF(0, 0, t->width(), 0));
        t->setTableFooterView(footer);
        t->setSeparatorInset(platform::EdgeInsets());
    });
}

} // namespace UITableView
