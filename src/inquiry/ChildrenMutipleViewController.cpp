/*
 * Builds a form page for each chosen symptom title found in a fixed table and gathers the pages'
 * answers into one JSON form. viewDidLoad reads the chosen titles once to pick the layout and the
 * right button, so the titles and the stream form id have to be set before the view loads.
 * Building the layout fills m_pages, and the later steps find their page there by title. With
 * exactly one title the form goes out through FirstVisitFormSender, and m_sending blocks a second
 * send between its two callbacks. With another count, the answers are handed to a pushed remark
 * page instead.
 */
#include "inquiry/ChildrenMutipleViewController.h"

#include "ui/forms/SetSubsequentVisitRemarkCell.h"
#include "inquiry/ChildFirstInquiryViewController.h"
#include "inquiry/FirstVisitFormSender.h"
#include "inquiry/FirstVisitRemarkViewController.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ScrollView.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/navigation/KQSegmentView.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <QJsonArray>

// The list is a function-local static, built on the first call and kept until the program ends.
// childSymptom relies on that when it hands out pointers into it.
const QList<ChildrenMutipleViewController::Symptom>& ChildrenMutipleViewController::symptoms() {
    static const QList<Symptom> list{
        {QStringLiteral("呕吐"), QStringLiteral("vomit_child"), QStringLiteral("childrenVomit")},
        {QStringLiteral("咳嗽咳痰"), QStringLiteral("cough_child"), QStringLiteral("childrenCough")},
        {QStringLiteral("鼻塞、流涕、喷嚏"), QStringLiteral("nose_child"), QStringLiteral("childrenCongestion")},
        {QStringLiteral("发热"), QStringLiteral("fever_child"), QStringLiteral("childrenFever")},
        {QStringLiteral("呼吸困难"), QStringLiteral("dyspnea_child"), QStringLiteral("childrenDyspnea")},
    };
    return list;
}

namespace {
// Matches the whole title exactly, punctuation included, and returns null for a title outside the
// table. Callers must test for null before they use a key.
const ChildrenMutipleViewController::Symptom* childSymptom(const QString& title) {
    for (const auto& s : ChildrenMutipleViewController::symptoms())
        if (s.title == title) return &s;
    return nullptr;
}
}   // namespace

ChildrenMutipleViewController::ChildrenMutipleViewController(QObject* parent) : platform::ViewController(parent) {}

// Walks m_pages in the order the pages were made, and the first match wins. The entries are
// QPointers, so a page that has been destroyed comes back as null rather than as a dangling
// pointer.
ChildFirstInquiryViewController* ChildrenMutipleViewController::pageForTitle(const QString& title) const {
    for (const auto& [t, page] : m_pages)
        if (t == title) return page.data();
    return nullptr;
}

void ChildrenMutipleViewController::viewDidLoad() {
    platform::View::setBackgroundColor(view(), QColor(232, 236, 236));
    setTitle(QStringLiteral("症状描述"));
    QPointer<ChildrenMutipleViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, this, this));
    // Fixed when the view loads and copied into the button's action, so the button's text and what
    // it does stay in step. An empty selection counts as "not one" and gets "下一步".
    const bool one = m_selectArray.size() == 1;
    auto* next = new platform::Button;
    next->setObjectName(QStringLiteral("childrenNextButton"));
    platform::View::setFrame(next, QRectF(0, 0, 90, 44));
    next->setTitle(one ? QStringLiteral("发送") : QStringLiteral("下一步"));
    next->setTitleColor(Qt::white);
    next->setTitleFont(ThemeFont::ThemeFont15());
    next->setContentHorizontalAlignment(Qt::AlignRight);
    next->addTarget(platform::ControlEvent::TouchUpInside, [self, one](platform::Button*) {
        if (!self) return;
        if (one)
            self->nextAction();
        else
            self->nextRemarkAction();
    });
    navigationItem()->setRightBarButtonItem(new platform::BarButtonItem(next, this));
    setUpMainViews();
}

// The page is a QObject child of this controller, which owns it; m_pages only watches it. The
// settings are made before the callers first ask for page->view(), so the page has them when its
// view is built. The stream form id is passed on once: a later setInquiryStreamFormId does not
// reach pages that exist already, while generateParams reads the current value.
ChildFirstInquiryViewController* ChildrenMutipleViewController::makePage(const Symptom& symptom, bool hasMore) {
    auto* page = new ChildFirstInquiryViewController(this);
    page->setHasMore(hasMore);
    page->setFormKey(symptom.formKey);
    page->setInquiryStreamFormId(m_inquiryStreamFormId);
    m_pages.append({symptom.title, QPointer<ChildFirstInquiryViewController>(page)});
    return page;
}

void ChildrenMutipleViewController::setUpMainViews() {
    const double W = kqtheme::screenWidth();
    const double H = kqtheme::screenHeight();
    if (m_selectArray.size() == 1) {
        // Replaces the general title that viewDidLoad has just set, which is why setUpMainViews
        // runs last there.
        setTitle(m_selectArray.first());
        if (const Symptom* s = childSymptom(m_selectArray.first())) {
            ChildFirstInquiryViewController* page = makePage(*s, false);
            page->view()->setParent(view());
            platform::View::setFrame(page->view(), QRectF(0, 0, W, H));
            page->view()->show();
        }
        return;
    }
    // Added after it is made, so that it hears it moved to its superview (first tab selected,
    // back swipe limited to the left edge).
    m_segmentedControl = new KQSegmentView(m_selectArray, QRectF(0, 65, W, H - 64));
    platform::View::addSubview(view(), m_segmentedControl);
    platform::ScrollView* pager = m_segmentedControl->scrollView();
    const QSizeF pageSize = platform::View::frame(pager).size();
    for (int i = 0; i < m_selectArray.size(); ++i) {
        const Symptom* s = childSymptom(m_selectArray.at(i));
        // An unknown title is skipped but still uses up its index, so the pages stay lined up with
        // the tabs. With a known, an unknown and a known title, the pages sit at 0 and 2 * W, and
        // the place at W stays empty.
        if (!s) continue;
        ChildFirstInquiryViewController* page = makePage(*s, true);
        QWidget* host = pager->contentView();
        page->view()->setParent(host);
        platform::View::setFrame(page->view(), QRectF(i * W, 0, pageSize.width(), pageSize.height()));
        page->view()->show();
    }
}

QJsonObject ChildrenMutipleViewController::generateParams() const {
    QJsonObject params;
    QJsonArray names;
    for (const QString& title : m_selectArray) {
        const Symptom* s = childSymptom(title);
        ChildFirstInquiryViewController* page = pageForTitle(title);
        // Pages exist only after viewDidLoad. Before that every title is skipped, and the form
        // holds an empty "symptomName" beside the fixed fields.
        if (!s || !page) continue;
        params.insert(s->requestKey, page->getParams());
        // Keeps the order of choice, which the object's keys do not record: 发热 chosen before 呕吐
        // gives ["childrenFever", "childrenVomit"].
        names.append(s->requestKey);
    }
    // With several symptoms no purpose is read here, because the remark page that follows asks for
    // it.
    if (m_selectArray.size() == 1)
        if (ChildFirstInquiryViewController* page = pageForTitle(m_selectArray.first()))
            if (SetSubsequentVisitRemarkCell* remark = page->textView()) {
                const QJsonObject purpose = remark->generateRemarkParams();
                if (!purpose.isEmpty()) params.insert(QStringLiteral("purpose"), purpose);
            }
    params.insert(QStringLiteral("symptomName"), names);
    params.insert(QStringLiteral("inquiryType"), 1);
    params.insert(QStringLiteral("inquiryStreamFormId"), m_inquiryStreamFormId);
    return params;
}

void ChildrenMutipleViewController::nextAction() {
    // m_sending is set in the first callback below, not here, so a confirmation that never gets
    // that far leaves the button usable.
    if (m_selectArray.isEmpty() || m_sending) return;
    if (ChildFirstInquiryViewController* page = pageForTitle(m_selectArray.first()))
        if (SetSubsequentVisitRemarkCell* remark = page->textView())
            if (!remark->canSend()) return;   // the cell has said why
    // generateParams() is evaluated before confirmAndSend runs, so the form holds the answers as
    // they were at the tap. The callbacks hold a QPointer because the reply may come after this
    // controller is gone.
    QPointer<ChildrenMutipleViewController> self(this);
    // One request at a time; a failed one keeps every answer for another try.
    FirstVisitFormSender::confirmAndSend(
        generateParams(), QString(), m_inquiryStreamFormId, m_doctorName, navigationController(),
        [self] {
            if (!self) return;
            self->m_sending = true;
            // What goes out stays stored, also when the pages go before the reply.
            self->markPurposeSent(true);
        },
        [self](bool sent) {
            if (!self) return;
            self->m_sending = false;
            // After a success the mark stays set; only a failure takes it back, so that the same
            // uploads can go with another try.
            if (!sent) self->markPurposeSent(false);
        });
}

void ChildrenMutipleViewController::markPurposeSent(bool sent) {
    if (m_selectArray.isEmpty()) return;
    if (ChildFirstInquiryViewController* page = pageForTitle(m_selectArray.first()))
        if (SetSubsequentVisitRemarkCell* remark = page->textView()) remark->markUploadsSent(sent);
}

void ChildrenMutipleViewController::nextRemarkAction() {
    // Checked before the remark page is created, so no page is left without an owner.
    if (!navigationController()) return;
    auto* remark = new FirstVisitRemarkViewController;
    remark->setDoctorId(m_doctorId);
    remark->setDoctorName(m_doctorName);
    remark->setInquiryStreamFormId(m_inquiryStreamFormId);
    // A snapshot of the answers. Going back, changing one and pressing "下一步" again creates a new
    // remark page with the new state.
    remark->setParamsMap(generateParams().toVariantMap());
    remark->setHidesBottomBarWhenPushed(true);
    navigationController()->pushViewController(remark, true);
}
