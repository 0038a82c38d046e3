// The screens and stacks that own a view, the visible tab's stack and the doctor entries of the
// system search.
#include "session_screens.h"
#include "support/UiFixture.h"

#include "core/storage/KQImageCache.h"
#include "core/tracking/KQTracking.h"
#include "core/upload/KQOssHelper.h"
#include "core/util/KQSearchableDoctors.h"
#include "core/util/KQViewOwners.h"
#include "platform/foundation/Dispatch.h"
#include "platform/services/SearchIndex.h"

#include <QBuffer>
#include <QImageReader>
#include <QJsonObject>
#include <QPointer>
#include <atomic>

// Two fixtures split the work. The navigation tests build a live tab bar, push or present screens
// on it and compare the pointers the lookups return, waiting for a pushed or presented screen to
// be visible before asking about views inside it. The search tests hand doctors to
// createSearchableDoctorItems, wait until its completion callback has set a flag or counter, and
// read the shared SearchIndex back. The window and the index are both reached through shared(), so
// each step of a test sees what the steps before it left there.
class VhListScreen : public platform::ViewController {
    Q_OBJECT
};
class VhDetailScreen : public platform::ViewController {
    Q_OBJECT
};

namespace {

class ViewNavigationTest : public UiAppTest {
protected:
    // The screens go first, then the tracking queues drain, and the base teardown comes last, so
    // no queued record is still being handled when the base fixture goes.
    void TearDown() override {
        test::resetUi();
        KQTracking::waitForTrackingQueues();   // the screen-load records of the shown screens
        UiAppTest::TearDown();
    }
};

// ---- Owners of a view ---------------------------------------------------------------------------

TEST_F(ViewNavigationTest, ViewsFindTheirScreenAndStack) {
    platform::TabBarController* tabs = installRootTabBar();
    // Tab 0 is the selected tab at the start, so this stack is also the expected fallback for the
    // pop-up further down. It is used without a null check, so tab 0 has to hold a
    // NavigationController.
    auto* nav0 = qobject_cast<platform::NavigationController*>(tabs->viewControllers().at(0));
    auto* detail = new VhDetailScreen;
    nav0->pushViewController(detail, false);
    ASSERT_TRUE(waitUntil([&] { return detail->isVisible(); }));
    auto* panel = new QWidget(detail->view());
    // A grandchild of the screen's view, so the lookup has to climb more than one parent to reach
    // the screen.
    auto* deep = new QWidget(panel);

    EXPECT_EQ(KQUtils::viewControllerForView(panel), detail);
    EXPECT_EQ(KQUtils::viewControllerForView(deep), detail);
    // A screen's own view is looked up from its superview: the stack's views hold it.
    EXPECT_EQ(KQUtils::viewControllerForView(detail->view()), nav0);
    EXPECT_EQ(KQUtils::navigationControllerForView(deep), nav0);
    // For this view viewControllerForView has just returned the stack itself, and an owner that is
    // already a stack counts as the answer here.
    EXPECT_EQ(KQUtils::navigationControllerForView(detail->view()), nav0);

    // A stack presented over the tab bar owns the views of its screens.
    auto* modalRoot = new VhListScreen;
    auto* modal = new platform::NavigationController(modalRoot);
    detail->presentViewController(modal, false);
    ASSERT_TRUE(waitUntil([&] { return modalRoot->isVisible(); }));
    auto* field = new QWidget(modalRoot->view());
    EXPECT_EQ(KQUtils::viewControllerForView(field), modalRoot);
    EXPECT_EQ(KQUtils::navigationControllerForView(field), modal);

    // A pop-up in no screen: the visible tab's stack.
    auto* popup = new QWidget(platform::Window::shared()->widget());
    EXPECT_EQ(KQUtils::viewControllerForView(popup), nullptr);
    // The modal stack is still presented at this point, yet the answer is tab 0's stack: the
    // fallback follows the selected tab, not what is on top.
    EXPECT_EQ(KQUtils::navigationControllerForView(popup), nav0);
    tabs->setSelectedIndex(2);
    // The same pop-up now gives another stack, so the fallback is worked out at each call and not
    // remembered.
    EXPECT_EQ(KQUtils::navigationControllerForView(popup), tabs->viewControllers().at(2));

    QWidget loose;
    EXPECT_EQ(KQUtils::viewControllerForView(&loose), nullptr);
    EXPECT_EQ(KQUtils::viewControllerForView(nullptr), nullptr);
    // A null view gets no fallback, although tab 2 is selected and its stack was just returned for
    // the pop-up.
    EXPECT_EQ(KQUtils::navigationControllerForView(nullptr), nullptr);
}

// The lookup goes from the window's root to its selected tab, so the cases cover a missing root,
// two tabs, a presented stack and a root without tabs. The first check has to run before
// installRootTabBar.
TEST_F(ViewNavigationTest, DisplayedStackIsTheSelectedTabsStack) {
    EXPECT_EQ(KQUtils::displayedNavigationController(), nullptr);   // no root
    platform::TabBarController* tabs = installRootTabBar();
    EXPECT_EQ(KQUtils::displayedNavigationController(), tabs->viewControllers().at(0));
    tabs->setSelectedIndex(3);
    EXPECT_EQ(KQUtils::displayedNavigationController(), tabs->viewControllers().at(3));
    // A screen presented over the tab bar does not change the visible tab's stack.
    auto* modal = new platform::NavigationController(new VhListScreen);
    tabs->presentViewController(modal, false);
    EXPECT_EQ(KQUtils::displayedNavigationController(), tabs->viewControllers().at(3));

    test::resetUi();
    auto* only = new VhListScreen;
    platform::Window::shared()->setRootViewController(only);
    EXPECT_EQ(KQUtils::displayedNavigationController(), nullptr);   // a root that is no stack
}

// ---- System search ------------------------------------------------------------------------------

QImage decodeNavigationJpeg(const QByteArray& data) {
    QBuffer buffer;
    // The data goes in before open, because QBuffer refuses setData while it is open. Bytes that
    // cannot be decoded give a null image, which the caller's size check catches.
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer, "JPG").read();
}

class SearchItemsTest : public AppTest {
protected:
    // An id that is not indexed gives a default item with empty fields, so a check that a field is
    // empty proves something only once the item is known to exist.
    static platform::SearchIndex::Item itemWithId(const QString& id) {
        for (const auto& i : platform::SearchIndex::shared().items())
            if (i.uniqueIdentifier == id)
                return i;
        return {};
    }
};

TEST_F(SearchItemsTest, DoctorsAreIndexedOffTheMainThreadWithTheFieldsTheyHave) {
    // A cached head image for one doctor: its thumbnail becomes the item's square picture.
    const QString headUrl = QStringLiteral("http://127.0.0.1:1/kestova/image/head_7.jpg");
    QImage head(90, 60, QImage::Format_RGB32);
    head.fill(Qt::green);
    // The key is the thumbnail address derived from headUrl, not headUrl itself, since that is the
    // picture the indexing looks up.
    KQImageCache::sharedImageCache().storeImage(head, QByteArray(), KQOssHelper::getThumbnilUrl(headUrl), true);

    const QList<KQUtils::SearchableDoctor> doctors = {
        {"7", "王医生", "人民医院", "主任医师", "哮喘、慢阻肺", headUrl},
        {"8", "李医生", "", "副主任医师", "过敏性鼻炎", ""},     // no hospital
        {"9", "赵医生", "", "", "", ""},                       // a name alone
        {"", "无编号", "人民医院", "主治医师", "", ""},          // no id: cannot be opened, not indexed
    };
    std::atomic<bool> done{false};
    // Starts as true so that only a callback that really ran elsewhere can turn it false. The
    // callback writes it before done, so whoever sees done set reads the final value.
    std::atomic<bool> onMainThread{true};
    KQUtils::createSearchableDoctorItems(doctors, [&] {
        onMainThread = platform::dispatch::isMainThread();
        done = true;
    });
    // 200 ms lies well inside the delay, so an item indexed straight away would show up here. The
    // 10000 ms limit below leaves room for the delay and the work after it.
    runEventLoop(200);
    EXPECT_TRUE(platform::SearchIndex::shared().items().isEmpty());   // not at once: four seconds later
    ASSERT_TRUE(waitUntil([&] { return done.load(); }, 10000));
    EXPECT_FALSE(onMainThread);

    const auto items = platform::SearchIndex::shared().items();
    ASSERT_EQ(items.size(), 3);
    struct Expect { const char* id; const char* title; QStringList keywords; const char* description; };
    // Keywords run name, hospital, level, while the description runs level, hospital, expertise,
    // one to a line. Blank fields are dropped from both: doctor 8 has no hospital, so he gets two
    // keywords and a two-line description with no empty line between.
    const std::vector<Expect> expected = {
        {"7", "王医生", {"王医生", "人民医院", "主任医师"}, "主任医师\n人民医院\n哮喘、慢阻肺"},
        {"8", "李医生", {"李医生", "副主任医师"}, "副主任医师\n过敏性鼻炎"},
        {"9", "赵医生", {"赵医生"}, ""},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.id);
        const auto item = itemWithId(QString::fromUtf8(e.id));
        EXPECT_EQ(item.title, QString::fromUtf8(e.title));
        EXPECT_EQ(item.keywords, e.keywords);
        EXPECT_EQ(item.contentDescription, QString::fromUtf8(e.description));
        // Domain and content type are compared as exact strings, so the spelling here has to match
        // what the indexing writes.
        EXPECT_EQ(item.domainIdentifier, QStringLiteral("dcotorDetail"));
        EXPECT_EQ(item.contentType, QStringLiteral("dcotorDetail"));
    }
    const QImage thumb = decodeNavigationJpeg(itemWithId(QStringLiteral("7")).thumbnailData);
    // The stored picture is 90 by 60, so the side of the square is the shorter of the two.
    EXPECT_EQ(thumb.size(), QSize(60, 60));
    EXPECT_TRUE(itemWithId(QStringLiteral("8")).thumbnailData.isEmpty());
    // The system search finds them.
    EXPECT_EQ(platform::SearchIndex::shared().search(QStringLiteral("慢阻肺")).size(), 1);
    // The doctor without an id names the same hospital, so a single hit also shows that he was
    // left out.
    EXPECT_EQ(platform::SearchIndex::shared().search(QStringLiteral("人民医院")).size(), 1);
}

TEST_F(SearchItemsTest, ReplyArraysSkipWhatIsNoDoctorAndAnEmptyListKeepsTheIndex) {
    platform::SearchIndex::Item earlier;
    earlier.uniqueIdentifier = QStringLiteral("3");
    earlier.domainIdentifier = QStringLiteral("dcotorDetail");
    earlier.title = QStringLiteral("孙医生");
    ASSERT_TRUE(platform::SearchIndex::shared().indexItems({earlier}));

    std::atomic<int> done{0};
    // An empty list still runs its completion, which the wait for a count of 2 depends on. The
    // list type is spelled out because a JSON array is accepted as well.
    KQUtils::createSearchableDoctorItems(QList<KQUtils::SearchableDoctor>{}, [&] { ++done; });
    // The first id is a number and the last a string; they are indexed as "12" and "13". The three
    // entries between them are no objects and are passed over.
    const QJsonArray reply = {
        QJsonObject{{"doctorId", 12}, {"doctorName", "周医生"}, {"hospitalName", QJsonObject{}}, {"clinicLevel", "主任医师"}},
        QStringLiteral("not a doctor"),
        42,
        QJsonValue(),
        QJsonObject{{"doctorId", "13"}, {"doctorName", "吴医生"}, {"expert", "儿童哮喘"}},
    };
    KQUtils::createSearchableDoctorItems(reply, [&] { ++done; });
    ASSERT_TRUE(waitUntil([&] { return done.load() == 2; }, 10000));

    EXPECT_EQ(itemWithId(QStringLiteral("3")).title, QStringLiteral("孙医生"));
    const auto twelve = itemWithId(QStringLiteral("12"));
    EXPECT_EQ(twelve.title, QStringLiteral("周医生"));
    EXPECT_EQ(twelve.keywords, (QStringList{QStringLiteral("周医生"), QStringLiteral("主任医师")}));   // an object is no hospital name
    EXPECT_EQ(itemWithId(QStringLiteral("13")).contentDescription, QStringLiteral("儿童哮喘"));
    // The earlier item 3 plus doctors 12 and 13: new items are added to the index and do not
    // replace it.
    EXPECT_EQ(platform::SearchIndex::shared().items().size(), 3);
}

} // namespace

#include "viewhelpers_navigation.moc"
