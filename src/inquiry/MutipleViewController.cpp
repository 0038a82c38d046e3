/*
 * Builds the questionnaire pages for the chosen symptoms and turns their answers into one JSON
 * form. Display names are looked up in a fixed symptom table, and a symptom's row number there is
 * also its slot in m_pages, which the layout, the form and the send steps all share. Loading the
 * view makes the pages; a tap on the right button then either sends the form or passes it to the
 * remark screen. The chosen names and the form id have to be set before the view loads, because
 * the pages and the button are built from them once.
 */
#include "inquiry/MutipleViewController.h"

#include "inquiry/FirstVisitFormSender.h"
#include "ui/forms/SetSubsequentVisitRemarkCell.h"
#include "inquiry/ChestPainViewController.h"
#include "inquiry/CoughViewController.h"
#include "inquiry/DyspneaViewController.h"
#include "inquiry/TemperatureActionSheetPicker.h"
#include "inquiry/FeverViewController.h"
#include "inquiry/FirstVisitRemarkViewController.h"
#include "inquiry/FirstVisitSymptomPage.h"
#include "inquiry/HemoptysisViewController.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/navigation/KQSegmentView.h"
#include "ui/theme/KQTheme.h"

#include <QJsonArray>
#include <QVariant>

namespace {
// Gives every page class a factory of the same plain function type, so that the symptom table can
// store them side by side as pointers.
template <class Page>
FirstVisitSymptomPage* makeSymptomPage() { return new Page; }
} // namespace

const QList<MutipleViewController::Symptom>& MutipleViewController::symptoms() {
    // Built on the first call and kept for the whole run, so references to it stay valid. Row
    // order matters: m_pages is indexed by it.
    static const QList<Symptom> table = {
        {"咳血", "hemoptysis", &makeSymptomPage<HemoptysisViewController>},
        {"胸痛", "chestPain", &makeSymptomPage<ChestPainViewController>},
        {"发热", "fever", &makeSymptomPage<FeverViewController>},
        {"呼吸困难", "dyspnea", &makeSymptomPage<DyspneaViewController>},
        {"咳嗽咳痰", "cough", &makeSymptomPage<CoughViewController>},
    };
    return table;
}

namespace mutiplevc {
// The match is exact and runs from the top: "发热" gives 2, while "咳嗽" gives -1, because the table
// holds "咳嗽咳痰". Callers must test for -1 before indexing.
int symptomIndex(const QString& displayName) {
    const auto& table = MutipleViewController::symptoms();
    for (int i = 0; i < table.size(); ++i)
        if (displayName == QString::fromUtf8(table[i].displayName)) return i;
    return -1;
}
} // namespace mutiplevc

MutipleViewController::MutipleViewController(QObject* parent) : platform::ViewController(parent) {
    // One null slot per table row, so an index from symptomIndex that isn't -1 is in range even
    // before a page exists.
    m_pages.resize(symptoms().size());
}

FirstVisitSymptomPage* MutipleViewController::pageForSymptom(const QString& displayName) const {
    const int i = mutiplevc::symptomIndex(displayName);
    return i < 0 ? nullptr : m_pages[i].data();
}

void MutipleViewController::viewDidLoad() {
    platform::View::setBackgroundColor(view(), kqtheme::rgb(232, 236, 236));
    setTitle(QStringLiteral("症状描述"));
    // The button callbacks hold a guarded pointer, which turns null if the controller is destroyed
    // before they run.
    QPointer<MutipleViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, this));
    // Fixed when the view loads: the button's label and action do not follow a later
    // setSelectArray. An empty selection counts as "not one" and gets "下一步".
    const bool one = m_selectArray.size() == 1;
    m_rightButton = new KQTitleBarButtonItem(
        [self, one] {
            if (!self) return;
            if (one) self->nextAction();
            else self->nextRemarkAction();
        },
        one ? QStringLiteral("发送") : QStringLiteral("下一步"), QColor(Qt::white), this);
    navigationItem()->setRightBarButtonItem(m_rightButton);
    setUpMainViews();
}

void MutipleViewController::setUpMainViews() {
    const double W = kqtheme::screenWidth(), H = kqtheme::screenHeight();
    // Makes the page for a name and files it under its table row, not its place in the selection.
    // The controller becomes its parent and so owns it. The form id is copied in here; one set on
    // the controller afterwards does not reach a page already made.
    auto makePage = [this](const QString& name, bool hasMore) -> FirstVisitSymptomPage* {
        const int i = mutiplevc::symptomIndex(name);
        if (i < 0 || m_pages[i]) return nullptr;   // not an adult symptom, or chosen twice
        FirstVisitSymptomPage* page = symptoms()[i].makePage();
        page->setParent(this);
        page->setHasMore(hasMore);
        page->setInquiryStreamFormId(m_inquiryStreamFormId);
        m_pages[i] = page;
        return page;
    };

    if (m_selectArray.size() == 1) {
        // The symptom's name replaces the general title, even if it is not in the table and no
        // page follows.
        setTitle(m_selectArray.first());
        if (FirstVisitSymptomPage* page = makePage(m_selectArray.first(), false)) {
            QWidget* pageView = page->view();
            pageView->setParent(view());
            platform::View::setFrame(pageView, QRectF(0, 0, W, H));
            pageView->show();
        }
        // Leaves m_segmentedControl null, so segmentedControl() returns null when there is one
        // symptom.
        return;
    }
    // Added after it is made, so that it hears it moved to its superview (first tab selected,
    // back swipe limited to the left edge).
    m_segmentedControl = new KQSegmentView(m_selectArray, QRectF(0, 65, W, H - 64));
    platform::View::addSubview(view(), m_segmentedControl);
    m_segmentedControl->show();
    platform::ScrollView* pages = m_segmentedControl->scrollView();
    // Here i is the tab position, while makePage looks up the table row by itself. A skipped name
    // still uses up its position, which keeps later pages under their own tabs: with a
    // 375-point-wide scroll view, tab 2 starts at x = 750.
    for (int i = 0; i < m_selectArray.size(); ++i) {
        FirstVisitSymptomPage* page = makePage(m_selectArray[i], true);
        if (!page) continue;   // its tab stays empty
        QWidget* pageView = page->view();
        pages->addSubview(pageView);
        platform::View::setFrame(pageView, QRectF(i * pages->width(), 0, pages->width(), pages->height()));
        pageView->show();
    }
}

QJsonObject MutipleViewController::generateParams() {
    const auto& table = symptoms();
    // The purpose text is copied into each page's remark first, because the remark is what decides
    // below whether a purpose is added.
    for (const QPointer<FirstVisitSymptomPage>& page : m_pages)
        if (page) page->setRemark(page->purposeText());

    QJsonObject body;
    QJsonArray symptomName;
    // Follows the order of selection, not of the table: "发热" then "胸痛" gives symptomName ["fever",
    // "chestPain"]. A name chosen twice is listed twice, but its answers share one key.
    for (const QString& name : m_selectArray) {
        const int i = mutiplevc::symptomIndex(name);
        if (i < 0) continue;
        const QString key = QString::fromLatin1(table[i].requestKey);
        symptomName.append(key);
        if (!m_pages[i]) continue;
        const QJsonObject answers = m_pages[i]->answerParameters();
        // A symptom without answers gets no entry of its own, yet its key stays in symptomName.
        if (!answers.isEmpty()) body.insert(key, answers);
    }
    if (!m_inquiryStreamFormId.isEmpty()) body.insert(QStringLiteral("inquiryStreamFormId"), m_inquiryStreamFormId);
    body.insert(QStringLiteral("symptomName"), symptomName);
    // With several symptoms the purpose is left out, since the remark screen that follows receives
    // these parameters and deals with it.
    if (m_selectArray.size() == 1) {
        for (const QPointer<FirstVisitSymptomPage>& page : m_pages) {
            if (!page) continue;
            const FirstVisitAnswer remark = page->remark();
            if (remark && !remark->isEmpty()) body.insert(QStringLiteral("purpose"), page->purposeParameters());
        }
    }
    body.insert(QStringLiteral("inquiryType"), QStringLiteral("1"));
    return body;
}

void MutipleViewController::nextAction() {
    // m_sending is set in the first callback further down, not here, so a tap that never reaches
    // the request leaves the button usable.
    if (m_sending) return;
    // Refused with the purpose cell's own message: an empty purpose, or a photo still uploading.
    for (const QPointer<FirstVisitSymptomPage>& page : m_pages)
        if (page && !page->canSendPurpose()) return;
    QPointer<MutipleViewController> self(this);
    // The form body is built before this call starts, so it holds the answers as they were at the
    // tap.
    FirstVisitFormSender::confirmAndSend(
        generateParams(), QString(), m_inquiryStreamFormId, m_doctorName, navigationController(),
        [self] {
            if (!self) return;
            // While the request runs, further taps do nothing.
            self->m_sending = true;
            // What goes out stays stored, also when the pages go before the reply.
            self->markPurposeSent(true);
            if (self->m_rightButton) self->m_rightButton->setBarButtonNotEnabled();
        },
        [self](bool sent) {
            // Runs for success and failure alike, and both unlock the button. Only the purpose
            // uploads are treated differently: they stay marked as sent after success and lose the
            // mark after failure.
            if (!self) return;
            self->markPurposeSent(sent);
            self->m_sending = false;
            if (self->m_rightButton) self->m_rightButton->setBarButtonEnabled();
        });
}

void MutipleViewController::markPurposeSent(bool sent) {
    // Slots of symptoms that were not chosen are null, and a page may have no remark cell; both
    // are passed over.
    for (const QPointer<FirstVisitSymptomPage>& page : m_pages)
        if (page && page->remarkCell()) page->remarkCell()->markUploadsSent(sent);
}

void MutipleViewController::nextRemarkAction() {
    // Checked before the screen is made, since that screen has no parent and would be left without
    // an owner if it could not be pushed.
    if (!navigationController()) return;
    auto* next = new FirstVisitRemarkViewController;
    next->setDoctorId(m_doctorId);
    next->setDoctorName(m_doctorName);
    next->setInquiryStreamFormId(m_inquiryStreamFormId);
    // A copy of the answers at this moment. Coming back, changing an answer and tapping again
    // makes a new screen with a new copy.
    next->setParamsMap(generateParams().toVariantMap());
    next->setHidesBottomBarWhenPushed(true);
    navigationController()->pushViewController(next, true);
}
