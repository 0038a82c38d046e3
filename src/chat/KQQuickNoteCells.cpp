#include "chat/KQQuickNoteCells.h"

#include "platform/ui/views/Controls.h"
#include "ui/categories/KQLabels.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <algorithm>

QuickNoteTableViewCell::QuickNoteTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier, parent) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    setBackgroundColor(Qt::white);
    m_base = new QWidget(contentView());
    m_base->setObjectName(QStringLiteral("quickNoteBase"));
    m_base->setGeometry(0, 0, width(), 79);
    KQUtils::addTopLineForView(m_base);
    KQUtils::addBottomLineForView(m_base);
    m_label = new KQPasteLabel(m_base);
    m_label->setObjectName(QStringLiteral("quickNoteText"));
    m_label->setFont(ThemeFont::fontWithSize(15));
    m_label->setNumberOfLines(0);
    m_label->setLineBreakMode(platform::LineBreakMode::WordWrap);
    m_label->setTextColor(QColor(153, 153, 153));
}

void QuickNoteTableViewCell::setNoteModel(const QuickNoteModel& note) {
    m_note = note;
    m_label->setText(note.content);
    layoutNote();
}

void QuickNoteTableViewCell::layoutNote() {
    const double w = std::max(0, width());
    const QSizeF fit = m_label->sizeThatFits(QSizeF(std::max(0.0, w - 40), 1e6));
    m_label->setFrame(QRectF(20, 15, fit.width(), std::max(fit.height(), 49.0)));
    const double bottom = m_label->geometry().bottom() + 1 + 15;
    m_base->setGeometry(0, 0, int(w), int(bottom));
    m_height = bottom;
}

void QuickNoteTableViewCell::layoutSubviews() {
    platform::TableViewCell::layoutSubviews();
    layoutNote();
}

KQMessageRefreshCell::KQMessageRefreshCell(const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier, parent) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    setBackgroundColor(Qt::transparent);
    m_indicator = new platform::ActivityIndicator(platform::ActivityIndicator::Style::Gray, contentView());
    m_indicator->setObjectName(QStringLiteral("messageRefreshIndicator"));
    m_indicator->setHidesWhenStopped(true);
    m_indicator->resize(30, 30);
    m_indicator->startAnimating();
}

void KQMessageRefreshCell::startRefresh() {
    m_indicator->show();
    m_indicator->startAnimating();
}

void KQMessageRefreshCell::stopRefresh() {
    m_indicator->stopAnimating();
    m_indicator->hide();
}

void KQMessageRefreshCell::hideIndicatorView() { m_indicator->hide(); }

void KQMessageRefreshCell::layoutSubviews() {
    platform::TableViewCell::layoutSubviews();
    m_indicator->move((width() - 30) / 2, (height() - 30) / 2);
}
