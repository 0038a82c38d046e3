/*
 * Switches one overlay between a list of past keywords and the results of a search.
 * setSearchContent drives it: an empty text rebuilds and shows the history, any other text is
 * stored for the current user, handed to the embedded result screen and shown. That screen is
 * created on the first search and then reused. Tapped keywords go through the same path, and the
 * two blocks tell the owner about the choice and about giving up the keyboard. Geometry is set in
 * viewDidLayoutSubviews, which is also called directly whenever rows or the result screen are
 * added.
 */
#include "home/NimbHomeSearchViewController.h"

#include "core/session/KQUtilsUser.h"
#include "doctor/DoctorSearchFilter.h"
#include "doctor/SearchedDoctorAndTeamViewController.h"
#include "home/NimbHomeCells.h"
#include "platform/foundation/ScreenRegistry.h"
#include "ui/theme/KQTheme.h"

#include <QLabel>
#include <QPushButton>

namespace {
constexpr int kSearchSegmentHeight = 40;
constexpr int kSearchHistoryRow = 44;

// Only the AlignLeft flag is looked at; any other alignment gives centred text. Left-aligned text
// gets a padding of 15, which lines it up with the history title at x = 15.
QPushButton* searchOverlayButton(QWidget* parent, const QString& title, const QColor& color, Qt::Alignment align) {
    auto* b = new QPushButton(title, parent);
    b->setFlat(true);
    b->setFont(home::rowFont(14));
    b->setCursor(Qt::PointingHandCursor);
    const bool left = align.testFlag(Qt::AlignLeft);
    b->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;color:%1;text-align:%2;padding-left:%3px;}")
                         .arg(color.name(), left ? QStringLiteral("left") : QStringLiteral("center"),
                              left ? QStringLiteral("15") : QStringLiteral("0")));
    return b;
}
} // namespace

NimbHomeSearchViewController::NimbHomeSearchViewController(QObject* parent) : platform::ViewController(parent) {}

void NimbHomeSearchViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    QWidget* root = view();
    root->setObjectName(QStringLiteral("homeSearchOverlay"));
    home::fillRowBackground(root, kqtheme::rgb(232, 236, 236));

    m_historyView = new QWidget(root);
    m_historyView->setObjectName(QStringLiteral("homeSearchHistory"));
    home::fillRowBackground(m_historyView, Qt::white);
    m_historyTitle = new QLabel(QStringLiteral("历史搜索"), m_historyView);
    m_historyTitle->setFont(home::rowFont(13));
    QPalette pal = m_historyTitle->palette();
    pal.setColor(QPalette::WindowText, kqtheme::rgb(153, 153, 153));
    m_historyTitle->setPalette(pal);
    m_clearButton = searchOverlayButton(m_historyView, QStringLiteral("清除历史"), kqtheme::appGreen(), Qt::AlignCenter);
    m_clearButton->setObjectName(QStringLiteral("clearSearchHistory"));
    connect(m_clearButton, &QPushButton::clicked, this, [this] { clearHistory(); });

    m_resultView = new QWidget(root);
    m_resultView->setObjectName(QStringLiteral("homeSearchResults"));
    const QStringList names{QStringLiteral("医生"), QStringLiteral("医生团队")};
    for (int i = 0; i < names.size(); ++i) {
        QPushButton* b = searchOverlayButton(m_resultView, names.at(i), kqtheme::darkText(), Qt::AlignCenter);
        b->setObjectName(QStringLiteral("homeSearchSegment%1").arg(i));
        connect(b, &QPushButton::clicked, this, [this, i] { selectSegment(i); });
        m_segments.append(b);
    }
    m_resultView->hide();
    updateSegments();
    // Comes last because it ends in viewDidLayoutSubviews, which uses the title, the clear button
    // and the result view without null checks.
    reloadHistory();
}

void NimbHomeSearchViewController::viewDidLayoutSubviews() {
    // Layout can be asked for before viewDidLoad has made the widgets; the history view is the
    // first of them and stands for the rest.
    if (!m_historyView) return;
    const QRect r = view()->rect();
    // A title of 40, 44 for each keyword and 44 for the clear button if there are keywords: three
    // keywords give 40 + 132 + 44 = 216, with the clear button at y = 172.
    m_historyView->setGeometry(0, 0, r.width(), 40 + int(m_historyButtons.size()) * kSearchHistoryRow + (m_historyButtons.isEmpty() ? 0 : 44));
    m_historyTitle->setGeometry(15, 0, r.width() - 30, 40);
    for (int i = 0; i < m_historyButtons.size(); ++i) m_historyButtons[i]->setGeometry(0, 40 + i * kSearchHistoryRow, r.width(), kSearchHistoryRow);
    m_clearButton->setGeometry(0, 40 + int(m_historyButtons.size()) * kSearchHistoryRow, r.width(), 44);
    m_clearButton->setVisible(!m_historyButtons.isEmpty());
    m_historyTitle->setText(m_historyButtons.isEmpty() ? QStringLiteral("暂无搜索历史") : QStringLiteral("历史搜索"));

    m_resultView->setGeometry(r);
    const int half = r.width() / 2;
    // The second segment takes what the first leaves, so an odd width loses no pixel: 375 splits
    // into 187 and 188.
    for (int i = 0; i < m_segments.size(); ++i) m_segments[i]->setGeometry(i * half, 0, i == 0 ? half : r.width() - half, kSearchSegmentHeight);
    if (m_results) m_results->view()->setGeometry(0, kSearchSegmentHeight, r.width(), qMax(0, r.height() - kSearchSegmentHeight));
}

void NimbHomeSearchViewController::setSearchContent(const QString& content) {
    m_content = content;
    // Called for its effect: the widgets used below are made in viewDidLoad and are null until the
    // view has been loaded.
    view();
    if (content.isEmpty()) {
        m_resultView->hide();
        reloadHistory();
        m_historyView->show();
        return;
    }
    // The history belongs to the signed-in user; a submitted keyword goes first.
    doctorsearch::addKeywordToHistory(KQUtils::currentUserId(), content);
    // Has to come before the keyword is handed on, since the first search has no result screen
    // yet. If none can be created, the keyword is still stored and the segment strip is shown
    // alone.
    ensureResults();
    if (m_results) {
        // Set by property name, so this works for whatever screen class the registry returns; the
        // cast below is needed only to reach the team list.
        m_results->setProperty("searchContent", content);
        if (auto* search = qobject_cast<SearchedDoctorAndTeamViewController*>(m_results.data()))
            if (auto* teams = search->doctorTeamListViewController()) teams->setContent(content);
    }
    m_historyView->hide();
    m_resultView->show();
    m_resultView->raise();
}

// m_results is a QPointer, so if the screen is destroyed the next search creates another one.
void NimbHomeSearchViewController::ensureResults() {
    if (m_results) return;
    // The doctor search screen, when it is built into the program.
    platform::ViewController* screen = platform::ScreenRegistry::shared().create(QStringLiteral("SearchedDoctorAndTeamViewController"));
    if (!screen) return;
    addChildViewController(screen);
    screen->view()->setParent(m_resultView);
    // QWidget::setParent hides the widget, so it must be shown again explicitly.
    screen->view()->show();
    m_results = screen;
    updateSegments();
    viewDidLayoutSubviews();
}

// An index other than 1 selects the first segment. The choice is kept in m_segment even while
// there is no result screen.
void NimbHomeSearchViewController::selectSegment(int index) {
    m_segment = index == 1 ? 1 : 0;
    if (auto* search = qobject_cast<SearchedDoctorAndTeamViewController*>(m_results.data())) search->segmentChanged(m_segment);
    updateSegments();
    if (m_resignBlock) m_resignBlock();
}

void NimbHomeSearchViewController::updateSegments() {
    for (int i = 0; i < m_segments.size(); ++i) {
        const bool on = i == m_segment;
        // Replaces the whole style sheet set by searchOverlayButton, so background, border and
        // colour are all given again.
        m_segments[i]->setStyleSheet(QStringLiteral("QPushButton{background:%1;border:none;border-bottom:%2;color:%3;}")
                                         .arg(QStringLiteral("white"),
                                              on ? QStringLiteral("2px solid %1").arg(kqtheme::appGreen().name()) : QStringLiteral("1px solid #DADADA"),
                                              on ? kqtheme::appGreen().name() : kqtheme::darkText().name()));
    }
}

// Deletes the row buttons at once, so it must not run inside the click of one of them.
void NimbHomeSearchViewController::reloadHistory() {
    if (!m_historyView) return;
    qDeleteAll(m_historyButtons);
    m_historyButtons.clear();
    for (const QString& keyword : doctorsearch::keywordHistory(KQUtils::currentUserId())) {
        QPushButton* b = searchOverlayButton(m_historyView, keyword, kqtheme::midText(), Qt::AlignLeft);
        b->setObjectName(QStringLiteral("historyKeyword"));
        connect(b, &QPushButton::clicked, this, [this, keyword] { selectHistory(keyword); });
        // A child added to a parent that is already visible stays hidden until it is shown.
        b->show();
        m_historyButtons.append(b);
    }
    viewDidLayoutSubviews();
}

// keyword refers to the copy held by the tapped button's connection. A non-empty keyword makes
// setSearchContent leave the rows alone, so the button and that copy are still there when the
// blocks run.
void NimbHomeSearchViewController::selectHistory(const QString& keyword) {
    setSearchContent(keyword);
    if (m_historyBlock) m_historyBlock(keyword);
    if (m_resignBlock) m_resignBlock();
}

// The clear button is not one of the deleted rows, so it outlives its own click; the layout pass
// hides it once no keywords remain.
void NimbHomeSearchViewController::clearHistory() {
    doctorsearch::clearKeywordHistory(KQUtils::currentUserId());
    reloadHistory();
}
