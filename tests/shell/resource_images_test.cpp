// Every picture the code asks for by name is shipped in resources/images. The sources are scanned
// for the calls that take an image name; a literal name must have a file, and a call whose name is
// built at run time must be listed below with the names it can produce.
#include "support/SourceTree.h"
#include "platform/foundation/Paths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using testsupport::sourceDir;
using testsupport::withoutComments;

// The calls that take an image name, and which argument holds it.
struct NameTakingCall {
    const char* function;
    int argument;
};
const NameTakingCall kCalls[] = {
    {"imageNamed", 0},     {"iconNamed", 0},        {"setImageNamed", 0},    {"imageNamedCovering", 0},
    {"withImageNamed", 0}, {"namedImage", 0},       {"KQImageBarButtonItem", 1},
    {"showEmptyView", 3},  {"addFieldIcon", 2},       {"GuidePage", 0},        {"ImageLabel", 0},
};

// A call whose name is not a literal: the names it can produce are the string literals of its file
// that match one of `patterns` ("*" as wildcard), each followed by every one of `suffixes`
// ("" = the name itself). No patterns: the call forwards its caller's name, which is checked where
// the caller passes it. `namesFrom` names the file that holds the literals when it is not the call's.
struct BuiltNameSite {
    const char* file;
    const char* argument;   // the argument's text, white space collapsed
    QStringList patterns;
    QStringList suffixes = {QString()};
    const char* namesFrom = nullptr;
};
const BuiltNameSite kBuiltNames[] = {
    {"src/platform/ui/screens/ImageNamed.cpp", "name", {}},
    // Chat: the voice icon's pictures, the media panel's items, the recording level.
    {"src/chat/KQMessageBubbleView.cpp", "QString::fromLatin1(kVoiceFrames[m_mine ? 0 : 1][i])", {"*VoiceNodePlaying00*"}},
    {"src/chat/KQMessageMediaView.cpp", "item.itemImage", {"mediaItem_*"}},
    {"src/chat/voice/VoiceRecordDisplayView.cpp", "m_powerImageName", {"recordingPower*"}},
    {"src/platform/ui/screens/ImageNamed.cpp", "m_name", {}},
    {"src/platform/ui/screens/ImageLabel.cpp", "name", {}},
    {"src/platform/ui/screens/ViewController.cpp", "imageName", {}},
    {"src/platform/ui/views/ImageView.cpp", "name", {}},
    {"src/platform/ui/views/ImageView.h", "name", {}},
    {"src/ui/theme/KQTheme.cpp", "name", {}},
    {"src/ui/buttons/KQBarButtons.cpp", "imageName", {}},
    {"src/ui/lists/UITableViewEmptyView.cpp", "imageName", {}},
    {"src/account/AccountScreenKit.cpp", "image", {}},
    {"src/account/AccountScreenKit.cpp", "QLatin1String(images[i])", {"sina_icon", "qq_icon", "wechat_icon"}},
    {"src/account/AccountScreenKit.cpp", "QLatin1String(images[i]) + QStringLiteral(\"_highlighted\")",
     {"sina_icon", "qq_icon", "wechat_icon"}, {"_highlighted"}},
    {"src/account/MyInfoViewController.cpp", "QLatin1String(kItems[type].image)", {"myInfo_*"}},
    {"src/account/LoginViewController.cpp", "QLatin1String(image)", {"completeinfo_mobile", "password"}},
    {"src/account/MoreViewController.cpp", "m_items[ip.section].itemImageName", {"myInfo_more_*"}},
    {"src/account/CompleteInfoViewController.cpp", "name", {"completeinfo_*"}, {QString(), "_selected"}},
    {"src/shell/tabbar/MainTabBarViewController.cpp", "QString::fromLatin1(tab.normalImage)", {"tabbar_*_normal"}},
    {"src/shell/tabbar/MainTabBarViewController.cpp", "QString::fromLatin1(tab.selectedImage)", {"tabbar_*_select"}},
    {"src/shell/launch/GuidanceView.cpp", "m_images.at(i)", {"guide_*"}},
    {"src/home/NimbHomeRecommendDoctorView.cpp", "QLatin1String(pictures[tag])", {"nimbhome_recommond_*"}},
    {"src/home/NimbHomeCells.cpp", "name", {}},
    {"src/home/NimbHomeCells.cpp", "m_imageName", {}},
    {"src/home/NimbHomeCells.cpp", "QString::fromUtf8(f.image)", {"home_subject_*"}},
    {"src/ui/controls/SelectImageLabelView.cpp", "images.at(i)", {}},
    // Symptom and attack rows: the row tables name their icons.
    {"src/ui/lists/HealthDestinationCell.cpp", "titleImageName", {}},
    {"src/plan/HealthPlanCells.cpp", "imageName", {}},
    {"src/plan/CustomPageWidthScrollView.cpp", "imageNames.at(i)", {}},
    {"src/symptoms/SymptomTableViewCell.cpp", "imageName", {}},
    {"src/symptoms/TodaySymptomViewController.cpp", "image", {"health_*", "timeline"}},
    {"src/symptoms/AddAcuteAttackViewController.cpp", "image", {"health_*"}},
    {"src/symptoms/AcuteAttackRecordViewController.cpp", "image", {"health_*"}},
    {"src/symptoms/AsthmaTriggersViewController.cpp", "image", {"health_smoke_name", "health_incentive_thing"}},
    // Doctor pages: the service buttons and tiles, the evaluation marks.
    {"src/doctor/DoctorInquiryServiceView.cpp", "icon", {"detailService*"}},
    {"src/doctor/ServiceDisplayCell.cpp", "QString::fromLatin1(kTiles[i].greyImage)", {"service*Gray"}},
    {"src/doctor/ServiceDisplayCell.cpp", "QString::fromLatin1(kTiles[i].image)", {"serviceMember", "serviceInquiry", "serviceConsultation", "serviceAdd"}},
    {"src/doctor/EvaluateViewController.cpp", "i + 1 == index ? QStringLiteral(\"paymentChannelCheckSel\") : QStringLiteral(\"checkBox\")",
     {"paymentChannelCheckSel", "checkBox"}},
    // Plan tasks: the cell's right-hand mark, the check-in ladder's slots, the task list's icons.
    {"src/plan/HealthTaskCell.cpp", "m_arrowName", {"health_task_arrow", "task_done"}},
    {"src/plan/CheckInViewController.cpp", "name", {"checkin", "checkin_*"}},
    {"src/plan/TodayTaskViewController.cpp", "name", {"task_*"}},
    // The plan report rows: their icons are the report icons the card's file lists.
    {"src/healthdata/report/HealthDataDisplayTableViewCell.cpp", "iconUrl", {"healthData_*"}},
    // The health file's section icons and menu images, and the disease pictures of the self-test rows.
    {"src/profile/HealthProfileViewController.cpp", "QString::fromLatin1(kSectionIcons[icons[s]])", {"health_icon_*"}, {QString()},
     "src/profile/HealthFileMenu.h"},
    {"src/profile/HealthFileMenu.h", "image", {"health_icon_*"}},
    {"src/profile/HealthFileMenu.h", "image", {"health_edit", "healthdocument_add"}, {QString()}, "src/profile/PastHistoryViewController.cpp"},
    {"src/profile/DiseaseSelfTestViewController.cpp", "image", {"diseaseDetail*"}},
    // Orders and wallet: the channel icons, the card cards' circles and the bank logos by bank code.
    {"src/pay/channels/PaymentChannelView.cpp", "QLatin1String(kChannelIcons[channel])", {"aliPay", "unionPay", "balancePay"}},
    {"src/pay/wallet/MyPropertyViewController.cpp", "circle", {"propertyBalanceCircle", "propertyKesiCoinCircle"}},
    {"src/pay/wallet/BankCardsViewController.cpp", "m.bankCode", {"ICBC", "ABC", "CCB", "BOC", "PSBC", "CMB", "CEB", "CGB", "PAB", "HXB", "BCM", "CMBC", "SPDB", "CIB", "CZB", "ECITIC"},
     {QString()}, "src/pay/wallet/SupportBankListViewController.cpp"},
    {"src/pay/wallet/SupportBankListViewController.cpp", "logo", {"ICBC", "ABC", "CCB", "BOC", "PSBC", "CMB", "CEB", "CGB", "PAB", "HXB", "BCM", "CMBC", "SPDB", "CIB", "CZB", "ECITIC"}},
    {"src/pay/wallet/SelectBankViewController.cpp", "bank.bankCode", {"ICBC", "ABC", "CCB", "BOC", "PSBC", "CMB", "CEB", "CGB", "PAB", "HXB", "BCM", "CMBC", "SPDB", "CIB", "CZB", "ECITIC"},
     {QString()}, "src/pay/wallet/SupportBankListViewController.cpp"},
};

// Names asked for on purpose without a picture: the photo browser clears its picture with "none".
const QStringList kNoPictureOnPurpose = {QStringLiteral("none")};

// The arguments of the call whose "(" is at `open`, split at top-level commas.
QStringList argumentsAt(const QString& s, qsizetype open) {
    QStringList args;
    QString current;
    int depth = 0;
    for (qsizetype i = open; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('"')) {
            qsizetype j = i + 1;
            while (j < s.size() && s[j] != QLatin1Char('"')) j += s[j] == QLatin1Char('\\') ? 2 : 1;
            current += s.mid(i, j + 1 - i);
            i = j;
            continue;
        }
        if (c == QLatin1Char('(') || c == QLatin1Char('[') || c == QLatin1Char('{')) {
            if (depth++ == 0) continue;
        } else if (c == QLatin1Char(')') || c == QLatin1Char(']') || c == QLatin1Char('}')) {
            if (--depth == 0) break;
        } else if (c == QLatin1Char(',') && depth == 1) {
            args << current.simplified();
            current.clear();
            continue;
        }
        current += c;
    }
    args << current.simplified();
    return args;
}

QStringList literalsIn(const QString& text) {
    static const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
    QStringList out;
    for (auto it = literal.globalMatch(text); it.hasNext();) out << it.next().captured(1);
    return out;
}

struct Request {
    QString file;   // relative to the source folder
    QString argument;
    QStringList names;   // literal names; empty when the name is built at run time
};

struct Scan {
    QList<Request> requests;
    QHash<QString, QStringList> literalsOfFile;
};

Scan scanSources(const QString& root) {
    QStringList alternatives;
    for (const auto& c : kCalls) alternatives << QLatin1String(c.function);
    const QRegularExpression call(QStringLiteral("\\b(%1)\\s*\\(").arg(alternatives.join(u'|')));
    // A parameter in a declaration or definition, not a call.
    const QRegularExpression parameter(QStringLiteral(R"(^(const\s+)?(QString|char)\s*[&*]?\s*\w+(\s*=.*)?$)"));
    // Outside its literals, a name glued or formatted at run time shows a "+" or a formatting call.
    const QRegularExpression built(QStringLiteral(R"(\+|\.arg\(|QString::number|asprintf)"));
    const QRegularExpression literal(QStringLiteral(R"re("(?:[^"\\]|\\.)*")re"));

    Scan scan;
    QDirIterator it(root + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QString text = withoutComments(QString::fromUtf8(f.readAll()));
        const QString rel = QDir(root).relativeFilePath(path);
        scan.literalsOfFile.insert(rel, literalsIn(text));
        for (auto m = call.globalMatch(text); m.hasNext();) {
            const auto match = m.next();
            int index = 0;
            for (const auto& c : kCalls)
                if (match.captured(1) == QLatin1String(c.function)) index = c.argument;
            const QStringList args = argumentsAt(text, match.capturedEnd() - 1);
            if (index >= args.size() || args[index].isEmpty() || parameter.match(args[index]).hasMatch()) continue;
            const QString arg = args[index];
            const QStringList names = literalsIn(arg);
            const bool isBuilt = names.isEmpty() || built.match(QString(arg).remove(literal)).hasMatch()
                                 || std::any_of(names.begin(), names.end(), [](const QString& n) { return n.contains(u'%'); });
            scan.requests.append({rel, arg, isBuilt ? QStringList() : names});
        }
    }
    return scan;
}

bool imageExists(const QDir& images, const QString& name) {
    for (const char* suffix : {"@2x.png", ".png", "@3x.png", ".svg", ".jpg", "@2x.jpg"})
        if (QFileInfo::exists(images.filePath(name + QLatin1String(suffix)))) return true;
    return false;
}

// The names one listed site can produce, from the literals of its file.
QStringList expansionsOf(const BuiltNameSite& site, const QStringList& literals, QStringList* unmatchedPatterns) {
    QStringList out;
    for (const QString& pattern : site.patterns) {
        const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(
            pattern, QRegularExpression::UnanchoredWildcardConversion));
        const QRegularExpression anchored(QRegularExpression::anchoredPattern(re.pattern()));
        bool matched = false;
        for (const QString& lit : literals) {
            if (!anchored.match(lit).hasMatch()) continue;
            matched = true;
            for (const QString& suffix : site.suffixes) {
                if (!suffix.isEmpty() && lit.endsWith(suffix)) continue;
                out << lit + suffix;
            }
        }
        if (!matched) *unmatchedPatterns << pattern;
    }
    out.removeDuplicates();
    return out;
}

TEST(ResourceImages, EveryNamedImageTheCodeAsksForIsShipped) {
    const QString root = sourceDir();
    ASSERT_TRUE(QFileInfo::exists(root + QStringLiteral("/src"))) << qPrintable(root);
    const QDir images(root + QStringLiteral("/resources/images"));
    const Scan scan = scanSources(root);
    ASSERT_GT(scan.requests.size(), 20) << "the scan finds the calls that take image names";

    QSet<QString> requestedLiterals;
    QSet<QString> sitesSeen;
    for (const Request& r : scan.requests) {
        if (r.names.isEmpty()) {
            bool listed = false;
            for (const BuiltNameSite& site : kBuiltNames)
                listed = listed || (r.file == QLatin1String(site.file) && r.argument == QLatin1String(site.argument));
            EXPECT_TRUE(listed) << "image name built at run time is not listed with its names: " << qPrintable(r.file)
                                << ": " << qPrintable(r.argument);
            sitesSeen.insert(r.file + u'\n' + r.argument);
            continue;
        }
        for (const QString& name : r.names) {
            requestedLiterals.insert(name);
            if (kNoPictureOnPurpose.contains(name)) continue;
            EXPECT_TRUE(imageExists(images, name)) << "missing image \"" << qPrintable(name) << "\" asked for in "
                                                   << qPrintable(r.file);
        }
    }

    // The list of built names is itself checked: each site still exists, each pattern still finds a
    // name, and every name it produces is shipped.
    for (const BuiltNameSite& site : kBuiltNames) {
        const QString key = QLatin1String(site.file) + u'\n' + QLatin1String(site.argument);
        EXPECT_TRUE(sitesSeen.contains(key)) << "listed site no longer in the code: " << site.file << ": " << site.argument;
        QStringList unmatched;
        const char* namesFrom = site.namesFrom ? site.namesFrom : site.file;
        const QStringList names = expansionsOf(site, scan.literalsOfFile.value(QLatin1String(namesFrom)), &unmatched);
        EXPECT_TRUE(unmatched.isEmpty()) << site.file << ": no literal matches " << qPrintable(unmatched.join(", "));
        for (const QString& name : names)
            EXPECT_TRUE(imageExists(images, name)) << "missing image \"" << qPrintable(name) << "\" built in " << site.file;
    }
    for (const QString& name : kNoPictureOnPurpose) {
        EXPECT_TRUE(requestedLiterals.contains(name)) << "\"" << qPrintable(name) << "\" is no longer asked for";
        EXPECT_FALSE(imageExists(images, name)) << "\"" << qPrintable(name) << "\" is meant to have no picture";
    }
}

TEST(ResourceImages, TheScanSeesLiteralsTernariesAndBuiltNames) {
    // A small source tree with each kind of call.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkpath(QStringLiteral("src/x"));
    QFile f(dir.filePath(QStringLiteral("src/x/a.cpp")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"(QPixmap imageNamed(const QString& name);
// imageNamed("commented_out")
void f(bool on, int i) {
    a->setImage(platform::imageNamed(QStringLiteral("plain")));
    b->setImage(ImageView::namedImage(on ? QStringLiteral("on_pic")
                                         : QStringLiteral("off_pic")));
    c->setImage(imageNamed(QStringLiteral("pic_%1").arg(i)));
    d->setImage(imageNamed(QLatin1String(names[i]) + QStringLiteral("_hi")));
    new KQImageBarButtonItem([] { go("x", 1); }, QStringLiteral("bar_pic"));
}
)");
    f.close();
    const Scan scan = scanSources(dir.path());
    QStringList seen;
    for (const Request& r : scan.requests)
        seen << (r.names.isEmpty() ? QStringLiteral("built:") + r.argument : r.names.join(u'|'));
    EXPECT_EQ(seen, (QStringList{"plain", "on_pic|off_pic", "built:QStringLiteral(\"pic_%1\").arg(i)",
                                 "built:QLatin1String(names[i]) + QStringLiteral(\"_hi\")", "bar_pic"}));
}

} // namespace
